// viewer_loop.cpp: the viewer's pass and loop around the acquisition cycle's steps.
#include "viewer_loop.h"

#include <allegro.h>

#include <ctime>

#include "acquisition.h"
#include "keyboard.h"
#include "overlay.h"
#include "stop_signals.h"
#include "viewer.h"

namespace {

// The single-step pause has no library wait to block in: without a rest each pass would redraw
// the same still picture as fast as it can. Allegro's rest() does not sleep without its timer,
// so this is a real sleep; a signal cuts it short, and a key is read on the pass it ends in.
void Rest_In_Pause() {
  if (cycle.state != INPUT_STATE_WAIT_KEYPRESS || keypressed()) return;
  const timespec pause = {0, PAUSE_REST_MS * 1000000L};
  nanosleep(&pause, nullptr);
}

}  // namespace

bool Viewer_Pass() {
  Rest_In_Pause();
  cycle.stateName = "?";
  viewer.textBuffer[TEXT_BUFFER_SIZE - 1] = '\0';
  Acquisition_Step();
  if (viewer.status > 0) return false;
  Keyboard_Process();
  if (viewer.histogramFlag) Histogram_Draw();
  if (viewer.status > 0) return false;
  Status_Lines_Draw(Cycle_Overlay_Status());
  return cycle.state != INPUT_STATE_EXIT && viewer.status <= 0;
}

void Viewer_Loop() {
  Overlay_Reset();  // fixes the line height and starts the frame-rate window afresh
  while (!Stop_Signal() && Viewer_Pass()) {  // a stop signal ends the loop as ESC does
  }
}
