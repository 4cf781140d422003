// output.cpp: the output data interface; a completed upload becomes the "UploadedImage" pattern.
#include "qorlib3.h"

#include <cstring>

#include "call.h"
#include "dataheader.h"
#include "hooks.h"
#include "system.h"

namespace sim {

namespace {
// Succeeds only while an output block is open. Transfer and EndBlock both call this first, so
// neither touches the upload buffer outside a BeginBlock/EndBlock pair.
int need_block(System *sys, ErrorData *err) {
  if (sys->upload.open) return QORLIB3_OK;
  return SIM_FAIL(err, QORLIB3_ERR_BLOCK_STATE, "no output block begun on system %s",
                  sys->desc->name);
}

// Expects a variable named err in the calling scope. It checks initialisation first, then declares
// sys for the handle. It returns the failure when the handle is not a live output interface.
#define SIM_OUTPUT(sys, output) \
  SIM_NEED_INIT(err);           \
  SIM_GET(sys, aux_, output, SLOT_OUTPUT, "an output data interface")
}  // namespace

}  // namespace sim

using namespace sim;

extern "C" {

// Needs no open block. The backend describes the current output geometry, and header_fill turns it
// into the client's data header.
int QorVoz3OutDInterfaceGetType(QorHandle output, QorHandle header, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_OUTPUT(sys, output);
    Geometry g;
    if (int rc = sys->backend->output_describe(sys, &g, err)) return rc;
    return header_fill(header, g, err);
  };
  return gate_status(OP_OutDInterfaceGetType, err, work, output, header, err);
}

// The block is sized from the geometry the backend gives at begin time. Later option changes do
// not resize an open block.
int QorVoz3OutDInterfaceBeginBlock(QorHandle output, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_OUTPUT(sys, output);
    OutputBlock &b = sys->upload;
    // A second BeginBlock is refused while one is open, so an unfinished upload is never silently
    // discarded.
    if (b.open)
      return SIM_FAIL(err, QORLIB3_ERR_BLOCK_STATE, "output block already begun on system %s",
                      sys->desc->name);
    Geometry g;
    // The backend describes the geometry before the block is marked open, so a failure here leaves
    // the block closed and nothing allocated.
    if (int rc = sys->backend->output_describe(sys, &g, err)) return rc;
    b.open = true;
    b.offset = 0;
    // The buffer is zero-filled to the full frame size up front. For example, g.bytes = 921600
    // gives 921600 zero bytes at offset 0, which later transfers overwrite in order.
    b.data.assign(g.bytes, 0);
    return QORLIB3_OK;
  };
  return gate_status(OP_OutDInterfaceBeginBlock, err, work, output, err);
}

int QorVoz3OutDInterfaceTransfer(QorHandle output, const void *source, uint64_t size,
                                 uint64_t *transferred, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_OUTPUT(sys, output);
    if (int rc = need_block(sys, err)) return rc;
    SIM_NEED_PTR(err, transferred, "transferred pointer");
    *transferred = 0;
    OutputBlock &b = sys->upload;
    // Bytes still free in the block. For example, a 1000-byte block at offset 600 leaves 400, so a
    // 500-byte transfer fails, copies nothing and leaves *transferred at 0.
    uint64_t left = b.data.size() - b.offset;
    if (size > left)
      return SIM_FAIL(err, QORLIB3_ERR_BLOCK_STATE,
                      "transfer of %llu bytes exceeds the %llu bytes left in the output block",
                      static_cast<unsigned long long>(size),
                      static_cast<unsigned long long>(left));
    // A zero-size transfer succeeds before source is checked, so a null source is accepted when
    // nothing is to be copied.
    if (size == 0) return QORLIB3_OK;
    SIM_NEED_PTR(err, source, "source");
    std::memcpy(b.data.data() + b.offset, source, size);
    b.offset += size;
    *transferred = size;
    return QORLIB3_OK;
  };
  return gate_status(OP_OutDInterfaceTransfer, err, work, output, source, size, transferred, err);
}

int QorVoz3OutDInterfaceEndBlock(QorHandle output, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_OUTPUT(sys, output);
    if (int rc = need_block(sys, err)) return rc;
    OutputBlock &b = sys->upload;
    b.open = false;
    // The statistics record only the bytes actually sent (offset), and hash just those bytes, not
    // the zero padding.
    g_stats.uploads.push_back(Stats::Upload{b.offset, fnv1a64(b.data.data(), b.offset)});
    // The whole buffer, padding included, goes to the backend. The block is already marked closed
    // before this call.
    sys->backend->upload(sys, b.data);  // bytes never sent stay 0
    b.data.clear();
    return QORLIB3_OK;
  };
  return gate_status(OP_OutDInterfaceEndBlock, err, work, output, err);
}

}  // extern "C"
