// left_behind.h: threads a backend could not stop when closing a system and left to end on
// their own, so that Destroy and Exit report them instead of hanging.
#pragma once

#include <string>

#include "core.h"

namespace sim {

// Records what was left behind (for the next report).
void left_behind_note(const std::string &what);
// An error naming what was left behind since the last report, or 0 when nothing was.
int left_behind_report(ErrorData *err);

}  // namespace sim
