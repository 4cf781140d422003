// keyboard_map_test.cpp: every key's effect on state, selection, toggles and library calls,
// and the handling of several waiting keys in one pass.
#include <ctime>
#include <deque>

#include "acquisition_fixture.h"
#include "keyboard.h"

namespace {

// Interface types passed to QorVoz3SystemGetCInterface for the test-pattern and region rows; only
// the handles they yield are used.
constexpr uint32_t TEST_PATTERN_OPTION = 0x400101;
constexpr uint32_t ROI_OPTION = 0x400106;

// Bit values let Toggles() fold all four viewer flags into one number that a KeyCase can compare
// in one expectation.
enum Toggle { STRETCH = 1, HISTOGRAM = 2, SINGLE_STEP = 4, ATTRIBUTE_VIEW = 8 };

int Toggles() {
  return (viewer.stretchFlag ? STRETCH : 0) | (viewer.histogramFlag ? HISTOGRAM : 0) |
         (viewer.singleStepFlag ? SINGLE_STEP : 0) |
         (viewer.attributeViewFlag ? ATTRIBUTE_VIEW : 0);
}

// The keys waiting in Allegro's buffer, as readkey gives them (scancode in the upper byte).
std::deque<int> waiting;
// Replaces Allegro's keypressed: a key is waiting while the deque is not empty.
int Fake_Keypressed() { return !waiting.empty(); }
// Replaces Allegro's readkey and must only be called after Fake_Keypressed reports a key, since
// front() on an empty deque is undefined. It returns the scancode in the upper byte with the low
// byte zero.
int Fake_Readkey() {
  int k = waiting.front();
  waiting.pop_front();
  return k << 8;
}

// Adds to CycleTest a control table of four known rows and routes keyboard input through the fake
// deque.
class KeyTest : public CycleTest {
 protected:
  // System 1 with rows 0 scalar (frame rate), 1 enumeration, 2 rectangle, 3 input control.
  void Start_With_Table(const std::string &faults = "") {
    // faults makes the named library calls return a chosen code; for example,
    // "CallCInterface_0=55" makes that call return 55, as the status tests below rely on.
    Start(1, 8, faults);
    Add(FRAME_RATE_OPTION, CONTROL_KIND_SCALAR, "FrameRate");
    // Fills the frame-rate row's unit field from the library before any key is handled.
    QorVoz3OptionNextScalarUnit(controlTable.entries[0].handle, &controlTable.entries[0].unit,
                                nullptr);
    Add(TEST_PATTERN_OPTION, CONTROL_KIND_ENUM, "TestPattern");
    Add(ROI_OPTION, CONTROL_KIND_RECT, "ROI");
    Add(QORLIB3_CINTERFACE_INPUT_CONTROL, CONTROL_KIND_INPUT_CONTROL, "INPUT_CONTROL");
    // Any return above 0 fails setup. The two control handles are stored in viewer, where SPACE
    // and shift SPACE look for them.
    ASSERT_LE(QorVoz3SystemGetCInterface(viewer.system, QORLIB3_CINTERFACE_INPUT_CONTROL, 0,
                                         &viewer.inputControl, nullptr),
              0);
    ASSERT_LE(QorVoz3SystemGetCInterface(viewer.system, QORLIB3_CINTERFACE_TRANSFER_CONTROL, 0,
                                         &viewer.transferControl, nullptr),
              0);
    // From here on keys come from waiting instead of Allegro; the deque and the shift state are
    // cleared so nothing carries over from an earlier case.
    install_keyboard_hooks(Fake_Keypressed, Fake_Readkey);
    waiting.clear();
    key_shifts = 0;
    // Mark comes last so that Calls() lists only calls made by the key under test, not the setup
    // calls above; the NO_CALL rows depend on this.
    Mark();
  }
  // Appends without a bound check, so entries must have room for every row added.
  void Add(uint32_t type, uint32_t kind, const char *name) {
    ControlEntry &e = controlTable.entries[controlTable.count++];
    e.name = name;
    e.kind = kind;
    // The row's handle is the first interface (index 0) of the given type on the viewer's system.
    ASSERT_LE(QorVoz3SystemGetCInterface(viewer.system, type, 0, &e.handle, nullptr), 0) << name;
  }
};

// Which handle the key's library call must name first: the selected row's, the input control's or
// the transfer control's. With ANY only the call itself is checked; with NO_CALL no call may be
// made.
enum Target { NO_CALL, ENTRY, INPUT_CONTROL, TRANSFER_CONTROL, ANY };

// One key case: the key and shift flags, the selection and cycle state before, the state,
// selection and toggles after, and the single library call expected.
struct KeyCase {
  const char *name;
  int scancode;
  int shifts;
  uint32_t selected;
  int from;
  int to;
  uint32_t selectedAfter;
  int toggles;
  Target target;
  const char *call;      // operation name; its first argument is the target's handle
  const char *argument;  // a fragment of the arguments after the handle
  const char *printed;   // standard output starts with this ("" = nothing printed)
};

// Short aliases for the modifier flags and cycle states keep each KEYS row readable.
const int SHIFT = KB_SHIFT_FLAG;
const int CTRL = KB_CTRL_FLAG;
const int R = INPUT_STATE_READ;
const int P = INPUT_STATE_WAIT_KEYPRESS;
const int W = INPUT_STATE_WAIT;

// A key, with or without an action, moves a reading state to W but leaves pause (P) in P. ESC
// exits from either, ENTER leaves pause for W, and V goes to buffer allocation. UP and DOWN stop
// at the first and last rows. On a scalar row the arrows step by 1, by 10 with shift, by 100 with
// ctrl and by 1000 with both; on an enumeration they pick the next value instead. The large
// numbers in call arguments are compared as decimal text.
const KeyCase KEYS[] = {
    {"ESC", KEY_ESC, 0, 0, R, INPUT_STATE_EXIT, 0, 0, NO_CALL, "", "", ""},
    {"ESC in pause", KEY_ESC, 0, 0, P, INPUT_STATE_EXIT, 0, 0, NO_CALL, "", "", ""},
    {"key without action", KEY_A, 0, 0, R, W, 0, 0, NO_CALL, "", "", ""},
    {"key without action in alloc", KEY_A, 0, 0, INPUT_STATE_ALLOC_BUFFERS, W, 0, 0, NO_CALL, "",
     "", ""},
    {"key without action in pause", KEY_A, 0, 0, P, P, 0, 0, NO_CALL, "", "", ""},
    {"UP", KEY_UP, 0, 2, R, W, 1, 0, NO_CALL, "", "", ""},
    {"UP on first row", KEY_UP, 0, 0, R, W, 0, 0, NO_CALL, "", "", ""},
    {"DOWN", KEY_DOWN, 0, 0, R, W, 1, 0, NO_CALL, "", "", ""},
    {"DOWN on last row", KEY_DOWN, 0, 3, P, P, 3, 0, NO_CALL, "", "", ""},
    {"LEFT", KEY_LEFT, 0, 0, R, W, 0, 0, ENTRY, "OptionRelScalar", ", -1, ", ""},
    {"RIGHT", KEY_RIGHT, 0, 0, R, W, 0, 0, ENTRY, "OptionRelScalar", ", 1, ", ""},
    {"shift RIGHT", KEY_RIGHT, SHIFT, 0, R, W, 0, 0, ENTRY, "OptionRelScalar", ", 10, ", ""},
    {"ctrl RIGHT", KEY_RIGHT, CTRL, 0, R, W, 0, 0, ENTRY, "OptionRelScalar", ", 100, ", ""},
    {"shift ctrl RIGHT", KEY_RIGHT, SHIFT | CTRL, 0, R, W, 0, 0, ENTRY, "OptionRelScalar",
     ", 1000, ", ""},
    {"shift ctrl LEFT in pause", KEY_LEFT, SHIFT | CTRL, 0, P, P, 0, 0, ENTRY, "OptionRelScalar",
     ", -1000, ", ""},
    {"LEFT on enumeration", KEY_LEFT, 0, 1, R, W, 1, 0, ENTRY, "OptionSetNextEnumVal", ", 0, ", ""},
    {"U", KEY_U, 0, 0, R, W, 0, 0, ENTRY, "OptionNextScalarUnit", ", ", ""},
    {"E", KEY_E, 0, 3, R, W, 3, 0, ENTRY, "CallCInterface_0", ", 2684354660, ", ""},
    {"D", KEY_D, 0, 3, R, W, 3, 0, ENTRY, "CallCInterface_0", ", 2684354664, ", ""},
    {"ENTER resumes and triggers", KEY_ENTER, 0, 3, P, W, 3, 0, ENTRY, "CallCInterface_0",
     ", 2684354661, ", ""},
    {"SPACE", KEY_SPACE, 0, 0, R, W, 0, 0, INPUT_CONTROL, "CallCInterface_0", ", 2684354661, ", ""},
    {"shift SPACE", KEY_SPACE, SHIFT, 0, R, W, 0, 0, TRANSFER_CONTROL, "CallCInterface_0",
     ", 2952790019, ", ""},
    {"S", KEY_S, 0, 0, R, W, 0, STRETCH, NO_CALL, "", "", ""},
    {"S in pause", KEY_S, 0, 0, P, P, 0, STRETCH, NO_CALL, "", "", ""},
    {"F3", KEY_F3, 0, 0, R, W, 0, SINGLE_STEP, NO_CALL, "", "", ""},
    {"F4", KEY_F4, 0, 0, R, W, 0, HISTOGRAM, NO_CALL, "", "", ""},
    {"V", KEY_V, 0, 0, R, INPUT_STATE_ALLOC_BUFFERS, 0, ATTRIBUTE_VIEW, NO_CALL, "", "", ""},
    {"V in pause", KEY_V, 0, 0, P, INPUT_STATE_ALLOC_BUFFERS, 0, ATTRIBUTE_VIEW, NO_CALL, "", "",
     ""},
    {"F2 before any frame", KEY_F2, 0, 0, R, W, 0, 0, NO_CALL, "", "", ""},
    {"T", KEY_T, 0, 0, R, W, 0, 0, ANY, "ObjTreeSprintf", "", "QOR-VOZ3 Device Tree:\n"},
    {"M", KEY_M, 0, 0, R, W, 0, 0, NO_CALL, "", "",
     "------------------------------------------------------------\n"},
};

TEST_F(KeyTest, EachKeyOfTheMap) {
  for (const KeyCase &c : KEYS) {
    SCOPED_TRACE(c.name);
    // Each case is rebuilt from scratch inside In_Child: table, selection and state are set,
    // standard output is captured, and the key goes straight to Keyboard_Handle.
    In_Child([&] {
      Start_With_Table();
      controlTable.selected = c.selected;
      cycle.state = c.from;
      testing::internal::CaptureStdout();
      Keyboard_Handle(c.scancode, c.shifts);
      std::string printed = testing::internal::GetCapturedStdout();
      EXPECT_EQ(cycle.state, c.to);
      EXPECT_EQ(controlTable.selected, c.selectedAfter);
      EXPECT_EQ(Toggles(), c.toggles);
      // None of these cases injects a fault, so a status above 0 would mean a call was refused.
      EXPECT_LE(viewer.status, 0);
      if (*c.printed) {
        EXPECT_EQ(printed.compare(0, strlen(c.printed), c.printed), 0) << printed;
      } else {
        EXPECT_EQ(printed, "");
      }
      // Calls() lists the calls made since Mark. A NO_CALL key must have made none; any other key
      // exactly one of the named operation.
      std::vector<std::string> calls = Calls();
      if (c.target == NO_CALL) {
        // gtest builds the failure message only when the expectation fails, so calls.front() is
        // never evaluated on an empty list.
        EXPECT_TRUE(calls.empty()) << calls.front();
        return;
      }
      std::vector<std::string> made = Calls(c.call);
      ASSERT_EQ(made.size(), 1u) << c.call;
      if (c.target != ANY) {
        // For ENTRY the handle is taken from the row selected before the key; every ENTRY row
        // leaves the selection unchanged, so this is also the row acted on.
        QorHandle handle = c.target == ENTRY           ? controlTable.entries[c.selected].handle
                           : c.target == INPUT_CONTROL ? viewer.inputControl
                                                       : viewer.transferControl;
        // The logged call must begin with the operation name, "(", the handle in decimal, and the
        // argument fragment.
        std::string head = std::string(c.call) + "(" + std::to_string(handle) + c.argument;
        EXPECT_EQ(made[0].compare(0, head.size(), head), 0) << made[0] << " vs " << head;
      }
    });
  }
}

// With no rows the selection has nowhere to go, and the row keys find nothing to act on.
TEST_F(KeyTest, AnEmptyTableKeepsTheSelectionAtZero) {
  In_Child([&] {
    // Only Start is called, so the control table has no rows and the fake key hooks are not
    // installed; the keys go straight to Keyboard_Handle.
    Start(1);
    for (int scancode : {KEY_DOWN, KEY_DOWN, KEY_UP, KEY_LEFT, KEY_RIGHT, KEY_E, KEY_D, KEY_ENTER}) {
      Keyboard_Handle(scancode, 0);
      EXPECT_EQ(controlTable.selected, 0u) << scancode;
    }
    EXPECT_TRUE(Calls().empty()) << Calls().front();
    EXPECT_LE(viewer.status, 0);
  });
}

// Row 2 is the rectangle. Each part key sets rectPart, and RIGHT then sends a delta of 1 only in
// that position of OptionRelRect's four deltas: X the first, Y the second, W the third and H the
// fourth.
TEST_F(KeyTest, RectangleKeysChooseWhichValueTheArrowsChange) {
  In_Child([&] {
    Start_With_Table();
    controlTable.selected = 2;
    const struct {
      int scancode;
      uint32_t part;
      const char *deltas;
    } parts[] = {{KEY_W, 2, "0, 0, 1, 0"},
                 {KEY_H, 3, "0, 0, 0, 1"},
                 {KEY_Y, 1, "0, 1, 0, 0"},
                 {KEY_X, 0, "1, 0, 0, 0"}};
    for (const auto &p : parts) {
      SCOPED_TRACE(p.deltas);
      Keyboard_Handle(p.scancode, 0);
      EXPECT_EQ(controlTable.entries[2].rectPart, p.part);
      // Marking again before RIGHT leaves exactly one OptionRelRect in the log for this part.
      Mark();
      Keyboard_Handle(KEY_RIGHT, 0);
      std::vector<std::string> made = Calls("OptionRelRect");
      ASSERT_EQ(made.size(), 1u);
      std::string head = "OptionRelRect(" + std::to_string(controlTable.entries[2].handle) + ", " +
                         p.deltas + ", ";
      EXPECT_EQ(made[0].compare(0, head.size(), head), 0) << made[0];
    }
    // The part keys leave rows that are not rectangles alone.
    controlTable.selected = 0;
    // Y on scalar row 0 must leave that row's rectPart at 0.
    Keyboard_Handle(KEY_Y, 0);
    EXPECT_EQ(controlTable.entries[0].rectPart, 0u);
  });
}

// One status case: the faults for setup, the key with its shifts and selected row, and whether
// viewer.status must keep the faulted return of 55.
struct StatusCase {
  const char *faults;
  int scancode;
  int shifts;
  uint32_t selected;
  bool kept;
};

// Only LEFT, RIGHT and SPACE keep their call's status; the others ignore a refusal.
TEST_F(KeyTest, OnlyArrowsAndSpaceKeepTheirStatus) {
  // Rows 0 and 3 are the scalar and input-control rows. E, D and ENTER call through the selected
  // row, while SPACE calls through the viewer's control handles.
  const StatusCase cases[] = {
      {"OptionRelScalar=55", KEY_LEFT, 0, 0, true},
      {"OptionRelScalar=55", KEY_RIGHT, SHIFT, 0, true},
      {"CallCInterface_0=55", KEY_SPACE, 0, 0, true},
      {"CallCInterface_0=55", KEY_SPACE, SHIFT, 0, true},
      {"CallCInterface_0=55", KEY_E, 0, 3, false},
      {"CallCInterface_0=55", KEY_D, 0, 3, false},
      {"CallCInterface_0=55", KEY_ENTER, 0, 3, false},
      {"OptionNextScalarUnit=55", KEY_U, 0, 0, false},
  };
  for (const StatusCase &c : cases) {
    SCOPED_TRACE(std::string(c.faults) + " key " + std::to_string(c.scancode));
    In_Child([&] {
      Start_With_Table(c.faults);
      controlTable.selected = c.selected;
      Keyboard_Handle(c.scancode, c.shifts);
      // The faulted call must still be made, so a status of 0 or less shows the key ignored the
      // refusal rather than skipped the call.
      EXPECT_FALSE(Calls().empty());
      if (c.kept)
        EXPECT_EQ(viewer.status, 55);
      else
        EXPECT_LE(viewer.status, 0);
    });
  }
}

// With the transfer handle set to QORLIB3_NONE, shift SPACE still makes the call, with that handle
// printed as 4294967295. The 28 characters compared are exactly that prefix, and the library's
// refusal ends up in viewer.status.
TEST_F(KeyTest, SpaceGoesToASkippedControlToo) {
  In_Child([&] {
    Start_With_Table();
    viewer.transferControl = QORLIB3_NONE;
    Keyboard_Handle(KEY_SPACE, SHIFT);
    std::vector<std::string> made = Calls("CallCInterface_0");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].compare(0, 28, "CallCInterface_0(4294967295,"), 0) << made[0];
    EXPECT_GT(viewer.status, 0) << "the library's refusal counts";
  });
}

// All six keys are handled in order with the same key_shifts. Three DOWNs and an UP leave row 2,
// F4 turns the histogram on, and shift ctrl RIGHT on the rectangle row sends a delta of 1000.
TEST_F(KeyTest, ProcessHandlesEveryWaitingKeyInOrderWithTheShiftState) {
  In_Child([&] {
    Start_With_Table();
    waiting = {KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_UP, KEY_F4, KEY_RIGHT};
    key_shifts = SHIFT | CTRL;
    Keyboard_Process();
    EXPECT_TRUE(waiting.empty());
    EXPECT_EQ(controlTable.selected, 2u);
    EXPECT_TRUE(viewer.histogramFlag);
    std::vector<std::string> made = Calls("OptionRelRect");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(made[0].find(", 1000, "), std::string::npos) << made[0];
  });
}

// F3 sets single step, then SPACE's call fails with 55 and processing stops. M, which would print,
// and ESC, which would exit, stay unread in the deque.
TEST_F(KeyTest, AFailingKeyLeavesTheKeysAfterItUnread) {
  In_Child([&] {
    Start_With_Table("CallCInterface_0=55");
    waiting = {KEY_F3, KEY_SPACE, KEY_M, KEY_ESC};
    testing::internal::CaptureStdout();
    Keyboard_Process();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(viewer.status, 55);
    EXPECT_TRUE(viewer.singleStepFlag);
    EXPECT_EQ(waiting.size(), 2u);
    EXPECT_NE(cycle.state, INPUT_STATE_EXIT);
  });
}

// Viewer_Pass returns true while the viewer goes on. In pause it handles the waiting keys (S and
// F4 set both flags) and stays paused, while ESC makes it return false with the state at exit. In
// the second child, a SPACE whose call fails also makes it return false, with the status kept.
TEST_F(KeyTest, PassReadsKeysAfterTheStepAndEndsOnEscOrAFailedKey) {
  In_Child([&] {
    Start_With_Table();
    cycle.state = INPUT_STATE_WAIT_KEYPRESS;
    waiting = {KEY_S, KEY_F4};
    EXPECT_TRUE(Viewer_Pass());
    EXPECT_EQ(cycle.state, INPUT_STATE_WAIT_KEYPRESS);
    EXPECT_TRUE(viewer.stretchFlag && viewer.histogramFlag);
    waiting = {KEY_ESC};
    EXPECT_FALSE(Viewer_Pass());
    EXPECT_EQ(cycle.state, INPUT_STATE_EXIT);
  });
  In_Child([&] {
    Start_With_Table("CallCInterface_0=55");
    cycle.state = INPUT_STATE_WAIT_KEYPRESS;
    waiting = {KEY_SPACE};
    EXPECT_FALSE(Viewer_Pass());
    EXPECT_EQ(viewer.status, 55);
  });
}

// Milliseconds from the monotonic clock, so the elapsed pause time is not disturbed by changes to
// the wall clock.
double Now_Ms() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The pause has no library wait to block in: each pass without a key sleeps first, asks the
// library nothing beyond the rows it draws, and a key that arrives is read on the next pass.
TEST_F(KeyTest, SingleStepPauseRestsEachPassUntilAKeyEndsIt) {
  In_Child([&] {
    Start_With_Table();
    cycle.state = INPUT_STATE_WAIT_KEYPRESS;
    constexpr int PASSES = 4;
    const double start = Now_Ms();
    // Four passes without a key must together take at least four PAUSE_REST_MS rests and never
    // query or wait on the input interface.
    for (int i = 0; i < PASSES; ++i) ASSERT_TRUE(Viewer_Pass());
    EXPECT_GE(Now_Ms() - start, PASSES * PAUSE_REST_MS);
    EXPECT_EQ(cycle.state, INPUT_STATE_WAIT_KEYPRESS);
    EXPECT_TRUE(Calls("InDInterfaceQueryReady").empty());
    EXPECT_TRUE(Calls("InDInterfaceWait").empty());

    waiting = {KEY_F4};   // any other key runs its action and the pause goes on
    ASSERT_TRUE(Viewer_Pass());
    EXPECT_TRUE(viewer.histogramFlag);
    EXPECT_EQ(cycle.state, INPUT_STATE_WAIT_KEYPRESS);
    waiting = {KEY_ENTER};
    ASSERT_TRUE(Viewer_Pass());
    EXPECT_EQ(cycle.state, INPUT_STATE_WAIT);
    EXPECT_TRUE(waiting.empty());
  });
}

}  // namespace
