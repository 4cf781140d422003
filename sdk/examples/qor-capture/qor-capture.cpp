// qor-capture.cpp: headless capture: list systems, list and set controls, frames to files or a pipe.
#include <signal.h>

#include <cstdio>
#include <cstring>

#include "capture_args.h"
#include "capture_progress.h"
#include "capture_session.h"
#include "console_streams.h"
#include "controls.h"
#include "frame_writer.h"
#include "image_files.h"
#include "json_text.h"
#include "library_report.h"
#include "name_pattern.h"
#include "stop_signals.h"

namespace {

constexpr uint32_t DEFAULT_RATE = 25;  // a YUV4MPEG2 stream must name one

// Prints to standard error and returns EXIT_USAGE, so a caller can hand the result straight back
// as its own exit status.
int Usage_Error(const char *message) {
  std::fprintf(stderr, "qor-capture: %s\nTry 'qor-capture --help'.\n", message);
  return EXIT_USAGE;
}

// Gathers the whole listing in one string and writes it with a single fwrite: "ID NAME" lines, or
// one JSON object with a "systems" array.
int Systems_Print(bool json) {
  const QorHandle systems = QorVoz3ListGetStdList(QORLIB3_STDLIST_SYSTEM);
  if (systems == 0) {
    std::fprintf(stderr, "qor-capture: the library gave no system list\n");
    return EXIT_LIBRARY;
  }
  std::string out = json ? "{\"systems\": [" : "";
  const char *name = nullptr;
  uint32_t id = 0;
  // The library's list is read by index from 0 until ListGetAll returns false; an empty list
  // leaves no entries.
  for (uint32_t i = 0; QorVoz3ListGetAll(&name, &id, i, systems); ++i) {
    if (json) {
      bool first = true;
      // The first entry opens on a new line and each later one first adds a comma, so no entry
      // gets a leading comma.
      out.append(i ? ",\n  {" : "\n  {");
      Json_Key(&out, "id", &first);
      Json_Uint(&out, id);
      Json_Key(&out, "name", &first);
      Json_String(&out, name);
      out.append("}");
    } else {
      char line[32];
      std::snprintf(line, sizeof line, "%u ", id);
      out.append(line);
      // A null name comes out as an empty name after the id.
      out.append(name ? name : "");
      out.append("\n");
    }
  }
  // `{"systems": [` is 13 characters, so a longer string holds at least one entry and closes on a
  // new line; with none the output is `{"systems": []}`.
  if (json) out.append(out.size() > 13 ? "\n]}\n" : "]}\n");
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  return EXIT_OK;
}

// The frame rate for a YUV4MPEG2 header from the system's FrameRate option, when it has one
// in Hz or mHz; otherwise the default.
void Stream_Rate(QorHandle system, FrameWriter *writer) {
  // The default is set first, so every early return below still leaves a usable 25/1.
  writer->rateNumerator = DEFAULT_RATE;
  writer->rateDenominator = 1;
  ControlView view{};
  if (!Control_Find(system, "FrameRate", &view.handle)) return;
  Control_Read(&view);
  if (view.kind != KIND_SCALAR) return;
  for (uint32_t i = 0; i < view.unitCount; ++i) {
    const ScalarUnit &u = view.units[i];
    const char *text = QorVoz3ListGetString(u.unit, QorVoz3ListGetStdList(QORLIB3_STDLIST_UNIT));
    // Units that were not read, are zero or below, or have no unit name are passed over.
    if (!u.read || u.value <= 0 || !text) continue;
    // mHz returns at once and so outranks Hz: 25000 mHz gives 25/1, while 29970 mHz gives
    // 29970/1000; Hz keeps looking and leaves the denominator at 1.
    if (std::strcmp(text, "mHz") == 0) {
      const bool whole = u.value % 1000 == 0;
      writer->rateNumerator = static_cast<uint32_t>(whole ? u.value / 1000 : u.value);
      writer->rateDenominator = whole ? 1 : 1000;
      return;
    }
    if (std::strcmp(text, "Hz") == 0) {
      writer->rateNumerator = static_cast<uint32_t>(u.value);
    }
  }
}

// Checks what can be checked before the library starts: the name pattern and its format.
int Output_Check(const CaptureArgs &args, FrameWriter *writer) {
  // A null pattern stands for frames on standard output; System_Work picks the summary's stream by
  // it.
  writer->pattern = nullptr;
  writer->y4m = args.y4m;
  // "-" skips the pattern and format checks, since no file name is made.
  if (std::strcmp(args.output, "-") == 0) return EXIT_OK;
  bool hasNumber = false;
  const char *why = nullptr;
  char message[512];
  if (!Pattern_Check(args.output, &hasNumber, &why)) {
    std::snprintf(message, sizeof message, "-o %s: %s", args.output, why);
    return Usage_Error(message);
  }
  // Any frame count other than one would reuse a single file name, so a number in the pattern is
  // required.
  if (!hasNumber && args.frames != 1) {
    std::snprintf(message, sizeof message,
                  "-o %s: more than one frame needs a frame number in the name (frame-%%04d.png)",
                  args.output);
    return Usage_Error(message);
  }
  writer->format = Format_From_Name(args.output);
  if (writer->format == FORMAT_NONE) {
    std::snprintf(message, sizeof message,
                  "-o %s: the extension names no format (.png, .pgm, .ppm, .bmp, .raw, .bin)",
                  args.output);
    return Usage_Error(message);
  }
  // BMP support is started here so its failure ends the run before the library is opened.
  if (writer->format == FORMAT_BMP && !Image_Bmp_Start()) {
    std::fprintf(stderr, "qor-capture: cannot start Allegro for the BMP writer\n");
    return EXIT_FILE;
  }
  // The pattern is kept only once every check has passed.
  writer->pattern = args.output;
  return EXIT_OK;
}

// Everything between the system's creation and its destruction.
int System_Work(QorHandle system, const CaptureArgs &args, FrameWriter *writer) {
  // One done array is shared by both passes: the one before SystemInit (true) and the one after it
  // (false).
  bool done[MAX_SETTINGS] = {};
  int status = Settings_Apply(system, args.systemId, args.settings, args.settingCount, true, done);
  if (status != EXIT_OK) return status;
  if (!Library_Ok(QorVoz3SystemInit(system, &g_error), "SystemInit")) return EXIT_LIBRARY;
  status = Settings_Apply(system, args.systemId, args.settings, args.settingCount, false, done);
  if (status != EXIT_OK) return status;
  if (args.action == ACTION_CONTROLS)
    return Controls_Print(system, args.systemId, args.json) ? EXIT_OK : EXIT_LIBRARY;
  // Actions other than controls and capture end here with success once the settings are applied.
  if (args.action != ACTION_CAPTURE) return EXIT_OK;
  // The rate is read only after SystemInit and only for a YUV4MPEG2 stream, the one format that
  // needs it.
  if (args.y4m) Stream_Rate(system, writer);
  CaptureTotals totals{};
  Capture_Run(system, args, writer, &totals);
  // With the frames on standard output the summary goes beside them, to standard error.
  Summary_Print(writer->pattern ? stdout : stderr, totals, args.json);
  return totals.exitStatus;
}

}  // namespace

int main(int argc, char **argv) {
  if (!Std_Streams_Open()) return EXIT_FILE;
  Stop_Signals_Install();
  // A reader that went away is a failed write, told as one, not a silent end.
  signal(SIGPIPE, SIG_IGN);

  CaptureArgs args;
  char message[512];
  if (!Capture_Args_Parse(argc, argv, &args, message, sizeof message)) return Usage_Error(message);
  if (args.action == ACTION_HELP) {
    Capture_Usage_Print();
    return EXIT_OK;
  }
  if (args.action == ACTION_VERSION) {
    std::printf("qor-capture %s\n", QOR_VERSION);
    return EXIT_OK;
  }
  // Static storage, so every field starts zeroed before Output_Check fills some of them.
  static FrameWriter writer;
  const bool framesOnStdout = args.action == ACTION_CAPTURE && std::strcmp(args.output, "-") == 0;
  if (args.action == ACTION_CAPTURE) {
    const int status = Output_Check(args, &writer);
    if (status != EXIT_OK) return status;
  }
  // Standard output carrying frames reports its own failures.
  if (!framesOnStdout) Std_Output_Check_At_Exit("qor-capture", EXIT_FILE);

  // The library is opened only after the arguments and output name have been checked, so a usage
  // error never reaches it.
  if (!Library_Ok(QorVoz3Init(&g_error), "Init")) return EXIT_LIBRARY;
  int status = EXIT_OK;
  if (args.action == ACTION_LIST) {
    status = Systems_Print(args.json);
  } else {
    QorHandle system = QORLIB3_NONE;
    if (!Library_Ok(QorVoz3SystemCreate(args.systemId, &system, &g_error), "SystemCreate")) {
      status = EXIT_LIBRARY;
    } else {
      status = System_Work(system, args, &writer);
      // A failed destroy replaces the status only when the work had succeeded, so the first
      // failure decides the exit code.
      if (!Library_Ok(QorVoz3SystemDestroy(system, &g_error), "SystemDestroy") && status == EXIT_OK)
        status = EXIT_LIBRARY;
    }
  }
  // The same rule applies here: Exit's failure counts only when nothing failed before it.
  if (!Library_Ok(QorVoz3Exit(&g_error), "Exit") && status == EXIT_OK) status = EXIT_LIBRARY;
  return status;
}
