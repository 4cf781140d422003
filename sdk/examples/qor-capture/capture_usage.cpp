// capture_usage.cpp: qor-capture's help text, laid out so that help2man makes its man page from it.
#include "capture_args.h"

#include <cstdio>

namespace {

// README.md shows the same commands and exit statuses; change both together.
const char *const USAGE_TEXT =
    "Usage: qor-capture --list [--json]\n"
    "  or:  qor-capture sID --controls [--json] [-NAME=VALUE ...]\n"
    "  or:  qor-capture sID [-NAME=VALUE ...] -n N -o PATTERN [--every K] [--timeout MS] [--json]\n"
    "  or:  qor-capture sID [-NAME=VALUE ...] -n N -o - [--y4m] [--every K] [--timeout MS]\n"
    "Headless capture from a qorlib3 acquisition system: list the systems, list and set a\n"
    "system's controls, write frames to numbered image files or stream them to standard output.\n"
    "\n"
    "Options:\n"
    "  --list             the systems, one a line: id and name\n"
    "  sID                the system to use, e.g. s1\n"
    "  --controls         every option and control of the system: name, kind (enumeration\n"
    "                     with its entries, scalar with range and units, rectangle, info\n"
    "                     value, command) and current value\n"
    "  -NAME=VALUE        set an option before the system is initialised, or a control after\n"
    "                     it: an enumeration by entry name, a scalar as a whole number with an\n"
    "                     optional unit (-ExposureTime=5ms; none: the native unit), a rectangle\n"
    "                     as X,Y,W,H, a command by name (-InputControl=trigger); NAME[K] is\n"
    "                     instance K. An unknown name, a value that does not parse or one the\n"
    "                     library refuses stops the run before any frame is taken\n"
    "  -n N               frames to write (default 1; 0: until stopped)\n"
    "  -o PATTERN         file names with a printf-style frame number, counted from 0\n"
    "                     (frame-%04d.png); the extension gives the format: .png (8- and\n"
    "                     16-bit grey, 24-bit colour), .pgm/.ppm, .bmp (16-bit grey as its\n"
    "                     high byte), .raw/.bin (the frame's bytes). Each file is written\n"
    "                     under a temporary name in the same folder and renamed when whole\n"
    "  -o -               raw frames, back to back, to standard output\n"
    "  --y4m              with -o -: YUV4MPEG2 (8-bit grey frames only)\n"
    "  --every K          keep one frame in K (default 1: every frame)\n"
    "  --timeout MS       longest wait for a frame, in milliseconds (default 5000)\n"
    "  --json             JSON output: the listings and the end-of-capture summary\n"
    "  -h, --help         this text\n"
    "  --version          the program's version\n"
    "\n"
    "Output:\n"
    "  While frames are taken and standard error is a terminal, a progress line (frames,\n"
    "  frames/s, dropped) is updated a few times a second. At the end one summary line:\n"
    "  frames written, frames dropped (the library's own count), frames/s and bytes; on\n"
    "  standard output, or on standard error when standard output carries the frames.\n"
    "  Ctrl+C (SIGINT), SIGTERM or SIGHUP stops after the current frame: the queued files\n"
    "  are finished and the summary printed. Messages go to standard error.\n"
    "\n"
    "Exit status:\n"
    "  0      N frames were written (or the listing or settings were done)\n"
    "  1      a library call failed or the library refused a value\n"
    "  2      usage error: bad argument, unknown control name, value that does not parse\n"
    "  3      a file or standard output could not be written\n"
    "  4      no frame came within --timeout\n"
    "  128+S  stopped by signal S (130 for Ctrl+C) after the summary\n"
    "\n"
    "Examples:\n"
    "  $ qor-capture --list\n"
    "  $ qor-capture s1 --controls --json\n"
    "  $ qor-capture s1 -ExposureTime=5ms -TestPattern=MovingBar -n 10 -o frame-%04d.png\n"
    "  $ qor-capture s4 -n 100 --every 10 -o colour-%03d.ppm\n"
    "  $ qor-capture s1 -FrameRate=0 -n 0 -o - | gst-launch-1.0 fdsrc ! rawvideoparse "
    "format=gray8 width=640 height=480 ! videoconvert ! autovideosink\n"
    "  $ qor-capture s1 -n 250 -o - --y4m | ffmpeg -i - clip.mp4\n";

}  // namespace

// Prints the whole usage text to standard output, not standard error, so that help2man, which
// reads a program's --help output, can build the man page from it; the Options, Output, Exit
// status and Examples headings and their indented entries are the layout that page is built from.
// The exit statuses listed there match the EXIT_ codes the program returns, with 128 plus the
// signal number for a stop.
void Capture_Usage_Print() {
  // fputs adds no newline of its own; the text already ends in one.
  std::fputs(USAGE_TEXT, stdout);
  // The flush writes the text out at once, whatever buffering standard output has when it is a
  // pipe or a file.
  std::fflush(stdout);
}
