// capture_session.cpp: the acquisition loop: frames from the library into the writer's queue.
#include "capture_session.h"

#include <cinttypes>
#include <cstdio>

#include "controls.h"
#include "library_report.h"
#include "stop_signals.h"

namespace {

// Waits are made in short pieces so that a stop request is seen within this time.
constexpr uint32_t WAIT_PIECE_MS = 100;
constexpr uint64_t FRAME_SIZE_LIMIT = uint64_t(1) << 30;  // larger is no frame we can hold
// Frames a stopped input can still hold in the library's ring; more is no ring.
constexpr uint32_t DRAIN_LIMIT = 1024;
constexpr int STOPPED = -1;

struct Session {
  QorHandle system, input, header;
  QorHandle counterInfo, droppedInfo, inputControl;
  bool hasCounter, hasDropped, hasInputControl;
  uint64_t begun;  // blocks begun: frames the library delivered to us
};

bool Stop_Requested() { return Stop_Signal() != 0; }

// A frame ready within the time-out: EXIT_OK, EXIT_TIMEOUT, EXIT_LIBRARY or STOPPED.
int Frame_Wait(Session *s, FrameWriter *writer, uint32_t timeoutMs) {
  const double start = Progress_Now();
  for (;;) {
    if (Stop_Requested()) return STOPPED;
    uint64_t ready = 0;
    if (!Library_Ok(QorVoz3InDInterfaceQueryReady(s->input, &ready, &g_error), "InDInterfaceQueryReady"))
      return EXIT_LIBRARY;
    if (ready > 0) return EXIT_OK;
    Queue_Flush(&writer->queue);
    const double waitedMs = (Progress_Now() - start) * 1000.0;
    if (waitedMs >= timeoutMs) {
      std::fprintf(stderr, "qor-capture: no frame came within %u ms\n", timeoutMs);
      return EXIT_TIMEOUT;
    }
    const double leftMs = timeoutMs - waitedMs;
    const uint32_t piece = leftMs < WAIT_PIECE_MS ? static_cast<uint32_t>(leftMs) + 1 : WAIT_PIECE_MS;
    const int status = QorVoz3InDInterfaceWait(s->input, piece, &g_error);
    // A wait that ran out is only a piece of the time-out; the query above decides.
    if (status != QORLIB3_ERR_TIMEOUT && !Library_Ok(status, "InDInterfaceWait")) return EXIT_LIBRARY;
  }
}

bool Frame_Layout(Session *s, FrameLayout *layout) {
  uint32_t kind = 0, bits = 0;
  uint64_t elements = 0;
  uint32_t v[6] = {0, 0, 0, 0, 0, 0};
  static const uint32_t VALUES[6] = {QORLIB3_DH_WIDTH,        QORLIB3_DH_HEIGHT,
                                     QORLIB3_DH_LINE_SIZE,    QORLIB3_DH_BITS_PER_PIXEL,
                                     QORLIB3_DH_PIXEL_FORMAT, QORLIB3_DH_PIXEL_LAYOUT};
  if (!Library_Ok(QorVoz3InDInterfaceGetType(s->input, s->header, &g_error), "InDInterfaceGetType") ||
      !Library_Ok(QorVoz3DataheaderGetType(s->header, &kind, &bits, &elements, &g_error),
                  "DataheaderGetType"))
    return false;
  for (int i = 0; i < 6; ++i) {
    if (!Library_Ok(QorVoz3DataheaderGetU32(s->header, VALUES[i], &v[i], &g_error), "DataheaderGetU32"))
      return false;
  }
  if (bits == 0 || elements > FRAME_SIZE_LIMIT * 8 / bits) {
    std::fprintf(stderr, "qor-capture: a frame of %" PRIu64 " elements of %u bits is too large\n",
                 elements, bits);
    return false;
  }
  *layout = Layout_From_Header(kind, bits, elements, v[0], v[1], v[2], v[3], v[4], v[5]);
  return true;
}

// One frame read: into a queue slot when kept, else begun and ended unread.
int Frame_Take(Session *s, FrameWriter *writer, bool keep, uint32_t number) {
  FrameLayout layout{};
  if (!Frame_Layout(s, &layout)) return EXIT_LIBRARY;
  FrameSlot *slot = nullptr;
  if (keep) {
    slot = Queue_Slot_For(&writer->queue, layout.frameSize, Stop_Requested);
    if (!slot) {
      if (Queue_Failed(&writer->queue)) return EXIT_FILE;  // the writer said why
      if (Stop_Requested()) return STOPPED;
      std::fprintf(stderr, "qor-capture: no memory for a frame of %" PRIu64 " bytes\n",
                   layout.frameSize);
      return EXIT_LIBRARY;
    }
  }
  if (!Library_Ok(QorVoz3InDInterfaceBeginBlock(s->input, &g_error), "InDInterfaceBeginBlock"))
    return EXIT_LIBRARY;
  ++s->begun;
  uint64_t transferred = 0;
  const bool read = !keep || Library_Ok(QorVoz3InDInterfaceTransfer(s->input, slot->data,
                                                                    layout.frameSize, &transferred,
                                                                    &g_error),
                                        "InDInterfaceTransfer");
  // A begun block is always ended, also after a failed transfer.
  const bool ended = Library_Ok(QorVoz3InDInterfaceEndBlock(s->input, &g_error), "InDInterfaceEndBlock");
  if (!read || !ended) return EXIT_LIBRARY;
  if (keep) {
    slot->size = transferred;
    slot->layout = layout;
    slot->number = number;
    Queue_Push(&writer->queue);
  }
  return EXIT_OK;
}

// The library's count of frames lost so far, -1 when it gives none. With final set the input
// is stopped first and what its ring still holds is taken, so that the count is whole.
int64_t Dropped_Count(Session *s, bool final) {
  int32_t value = 0;
  uint32_t unit = 0;
  if (s->hasDropped)
    return QorVoz3GetInfoScalarVal(s->droppedInfo, &value, &unit, &g_error) <= 0 ? value : -1;
  if (!s->hasCounter) return -1;
  if (final && s->hasInputControl &&
      QorVoz3CallCInterface_0(s->inputControl, QORLIB3_CMD_INPUT_STOP, &g_error) <= 0) {
    uint64_t ready = 0;
    for (uint32_t i = 0; i < DRAIN_LIMIT; ++i) {
      if (QorVoz3InDInterfaceQueryReady(s->input, &ready, &g_error) > 0 || ready == 0 ||
          QorVoz3InDInterfaceBeginBlock(s->input, &g_error) > 0)
        break;
      ++s->begun;
      if (QorVoz3InDInterfaceEndBlock(s->input, &g_error) > 0) break;
    }
  }
  // The counter counts every frame made; what was not delivered was lost (or, without an input
  // to stop, is still waiting in the ring).
  if (QorVoz3GetInfoScalarVal(s->counterInfo, &value, &unit, &g_error) > 0) return -1;
  const int64_t lost = static_cast<int64_t>(static_cast<uint32_t>(value)) - static_cast<int64_t>(s->begun);
  return lost > 0 ? lost : 0;
}

}  // namespace

void Capture_Run(QorHandle system, const CaptureArgs &args, FrameWriter *writer,
                 CaptureTotals *totals) {
  *totals = CaptureTotals{};
  totals->framesDropped = -1;
  Session s{};
  s.system = system;
  if (!Library_Ok(QorVoz3SystemGetInDInterface(system, QORLIB3_DINTERFACE_ANY, 0, &s.input, &g_error),
                  "SystemGetInDInterface") ||
      !Library_Ok(QorVoz3DataheaderCreate(&s.header, &g_error), "DataheaderCreate")) {
    totals->exitStatus = EXIT_LIBRARY;
    return;
  }
  s.hasDropped = Info_Find(system, "FramesDropped", &s.droppedInfo);
  s.hasCounter = Info_Find(system, "FrameCounter", &s.counterInfo);
  s.hasInputControl = Control_Find(system, "InputControl", &s.inputControl);

  const double started = Progress_Now();
  int status = EXIT_OK;
  if (!Writer_Start(writer)) {
    std::fprintf(stderr, "qor-capture: cannot start the writer thread\n");
    status = EXIT_FILE;
  }
  uint32_t kept = 0;
  for (uint64_t seen = 0; status == EXIT_OK && (args.frames == 0 || kept < args.frames); ++seen) {
    status = Frame_Wait(&s, writer, args.timeoutMs);
    if (status != EXIT_OK) break;
    const bool keep = seen % args.every == 0;
    status = Frame_Take(&s, writer, keep, kept);
    if (status != EXIT_OK) break;
    if (keep) ++kept;
    if (Progress_Due()) Progress_Update(writer->framesWritten, Dropped_Count(&s, false), started);
  }
  if (status == EXIT_OK && Queue_Failed(&writer->queue)) status = EXIT_FILE;
  totals->framesDropped = Dropped_Count(&s, true);
  Writer_Finish(writer);
  Progress_End();
  totals->seconds = Progress_Now() - started;
  totals->framesWritten = writer->framesWritten;
  totals->bytes = writer->bytesWritten;
  // The writer's own failure is the one that ended the run.
  if (writer->failure != 0) status = writer->failure;
  if (status == STOPPED || (status == EXIT_OK && Stop_Requested() &&
                            totals->framesWritten < args.frames))
    status = EXIT_SIGNAL_BASE + Stop_Signal();
  if (status == EXIT_OK && args.frames != 0 && totals->framesWritten != args.frames) status = EXIT_FILE;
  if (!Library_Ok(QorVoz3DataheaderFree(s.header, &g_error), "DataheaderFree") && status == EXIT_OK)
    status = EXIT_LIBRARY;
  totals->exitStatus = status;
}
