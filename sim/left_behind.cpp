// left_behind.cpp: the note of threads left behind at close, until Destroy or Exit reports it.
#include "left_behind.h"

namespace sim {

namespace {
std::string g_note;  // since the last report
}

void left_behind_note(const std::string &what) {
  if (!g_note.empty()) g_note += "; ";
  g_note += what;
}

int left_behind_report(ErrorData *err) {
  if (g_note.empty()) return QORLIB3_OK;
  std::string note;
  note.swap(g_note);
  return SIM_FAIL(err, QORLIB3_ERR_GENERIC, "%s", note.c_str());
}

}  // namespace sim
