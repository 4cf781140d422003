// capture_args_test.cpp: qor-capture's command line: what each form asks for, and what it refuses.
#include "capture_args.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// One row of the forms table: the arguments, whether Capture_Args_Parse must accept them, the
// action it must then set, and a fragment that the refusal message must contain.
struct ArgsCase {
  std::vector<const char *> args;  // without the program name
  bool ok;
  CaptureAction action;
  const char *messagePart;  // for a refusal
};

// Accepted rows check only the action. "-Gain=3" alone parses with ACTION_NONE, and "bogus --help"
// is not refused. Refused rows cover a missing or second system, -n values of -3 or 4294967296, an
// empty -o, a zero --timeout, a non-numeric --every, and --y4m or --controls combined with a file
// output.
const ArgsCase CASES[] = {
    {{"--list"}, true, ACTION_LIST, nullptr},
    {{"--list", "--json"}, true, ACTION_LIST, nullptr},
    {{"s1", "--controls"}, true, ACTION_CONTROLS, nullptr},
    {{"s1", "-n", "5", "-o", "f%d.png"}, true, ACTION_CAPTURE, nullptr},
    {{"s1", "-n=5", "-o=-", "--y4m"}, true, ACTION_CAPTURE, nullptr},
    {{"s1", "-Gain=3"}, true, ACTION_NONE, nullptr},
    {{"s1", "-h"}, true, ACTION_HELP, nullptr},
    {{"bogus", "--help"}, true, ACTION_HELP, nullptr},
    {{"--version"}, true, ACTION_VERSION, nullptr},
    {{}, false, ACTION_NONE, "no system"},
    {{"-n", "5", "-o", "x.png"}, false, ACTION_NONE, "no system"},
    {{"--list", "s1"}, false, ACTION_NONE, "--list"},
    {{"s1", "-n"}, false, ACTION_NONE, "-n takes"},
    {{"s1", "-n", "-3", "-o", "x.png"}, false, ACTION_NONE, "-n takes"},
    {{"s1", "-n", "4294967296", "-o", "x.png"}, false, ACTION_NONE, "-n takes"},
    {{"s1", "-o"}, false, ACTION_NONE, "-o takes"},
    {{"s1", "-o", ""}, false, ACTION_NONE, "-o takes"},
    {{"s1", "--timeout", "0", "-o", "-"}, false, ACTION_NONE, "--timeout"},
    {{"s1", "--every", "x", "-o", "-"}, false, ACTION_NONE, "--every"},
    {{"s1", "--y4m", "-o", "a.png"}, false, ACTION_NONE, "--y4m"},
    {{"s1", "--controls", "-o", "a.png"}, false, ACTION_NONE, "--controls"},
    {{"s1", "s2"}, false, ACTION_NONE, "unknown argument \"s2\""},
    {{"s1", "-Gain"}, false, ACTION_NONE, "unknown argument"},
    {{"s1", "--Gain=3"}, false, ACTION_NONE, "unknown argument"},
    {{"s1", "-=3"}, false, ACTION_NONE, "unknown argument"},
};

// Each case becomes a full argv with "qor-capture" as argv[0] and is parsed into a fresh
// CaptureArgs. On success only the action is compared; on refusal only the message.
TEST(CaptureArgs, FormsTable) {
  for (const ArgsCase &c : CASES) {
    std::vector<const char *> argv = {"qor-capture"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // The space-separated arguments label every failure report, so a broken row can be found in
    // the table.
    std::string joined;
    for (const char *a : c.args) joined += std::string(a) + " ";
    CaptureArgs args;
    char message[256];
    const bool ok = Capture_Args_Parse(static_cast<int>(argv.size()), argv.data(), &args, message,
                                       sizeof message);
    ASSERT_EQ(ok, c.ok) << joined << ": " << message;
    if (ok) EXPECT_EQ(args.action, c.action) << joined;
    else EXPECT_NE(std::strstr(message, c.messagePart), nullptr) << joined << ": " << message;
  }
}

// Values given as a separate word ("--every 3") or after "=" ("--timeout=250") must both land in
// their fields. Single-dash Name=value settings must be kept in settings[] in command-line order,
// with the options between them skipped.
TEST(CaptureArgs, ValuesAndSettingsKeptInOrder) {
  const char *argv[] = {"qor-capture", "s4",  "-TestPattern=Noise", "--every", "3",
                        "--timeout=250", "-n", "0", "-ROI[1]=0,0,8,8", "-o", "c-%03d.ppm",
                        "--json"};
  CaptureArgs args;
  char message[256];
  // 12 is the number of argv entries, the program name included.
  ASSERT_TRUE(Capture_Args_Parse(12, argv, &args, message, sizeof message)) << message;
  EXPECT_EQ(args.systemId, 4u);
  EXPECT_EQ(args.every, 3u);
  EXPECT_EQ(args.timeoutMs, 250u);
  // "-n 0" is accepted and kept as 0; only when -n is absent does frames default to 1.
  EXPECT_EQ(args.frames, 0u);
  EXPECT_STREQ(args.output, "c-%03d.ppm");
  EXPECT_TRUE(args.json);
  ASSERT_EQ(args.settingCount, 2);
  EXPECT_STREQ(args.settings[0], "-TestPattern=Noise");
  EXPECT_STREQ(args.settings[1], "-ROI[1]=0,0,8,8");

  // The same args already holds frames 0 and every 3 from the parse above. Getting 1, 1 and
  // DEFAULT_TIMEOUT_MS back shows that a parse resets every field rather than keeping leftovers.
  const char *defaults[] = {"qor-capture", "s1", "-o", "x.png"};
  ASSERT_TRUE(Capture_Args_Parse(4, defaults, &args, message, sizeof message));
  EXPECT_EQ(args.frames, 1u);
  EXPECT_EQ(args.every, 1u);
  EXPECT_EQ(args.timeoutMs, DEFAULT_TIMEOUT_MS);
}

// The loop pushes MAX_SETTINGS + 1 settings, one more than the array can hold. The parse must
// refuse with an "at most" message instead of writing past the end.
TEST(CaptureArgs, TooManySettingsIsAnErrorNotAnOverflow) {
  std::vector<const char *> argv = {"qor-capture", "s1"};
  for (int i = 0; i <= MAX_SETTINGS; ++i) argv.push_back("-Gain=1");
  CaptureArgs args;
  char message[256];
  EXPECT_FALSE(Capture_Args_Parse(static_cast<int>(argv.size()), argv.data(), &args, message,
                                  sizeof message));
  EXPECT_NE(std::strstr(message, "at most"), nullptr) << message;
}

}  // namespace
