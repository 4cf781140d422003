// viewer_loop.h: the viewer's pass (cycle step, keys, bars, status lines) and its loop.
#ifndef QOR_SYSTEM_VIEWER_LOOP_H
#define QOR_SYSTEM_VIEWER_LOOP_H

// A pass in the single-step pause with no key waiting first sleeps this long.
constexpr long PAUSE_REST_MS = 10;

bool Viewer_Pass();   // one pass; false when the loop is to end
void Viewer_Loop();   // passes until EXIT, a status above 0 or a stop signal

#endif
