// input.cpp: the input data interface: readiness, waits, blocks, transfers, frame attributes.
#include "qorlib3.h"

#include <cstring>

#include "call.h"
#include "dataheader.h"
#include "hooks.h"
#include "system.h"

namespace sim {

namespace {
// Checks only sys->initialised, not whether acquisition has been started.
int need_running(System *sys, ErrorData *err) {
  if (sys->initialised) return QORLIB3_OK;
  return SIM_FAIL(err, QORLIB3_ERR_GENERIC, "system %s is not initialised (QorVoz3SystemInit)",
                  sys->desc->name);
}

// Transfers, ending a block and attribute reads all require a block opened by BeginBlock.
int need_block(System *sys, ErrorData *err) {
  if (sys->block.open) return QORLIB3_OK;
  return SIM_FAIL(err, QORLIB3_ERR_BLOCK_STATE, "no input block begun on system %s",
                  sys->desc->name);
}

// Combines the init check with a handle lookup that binds sys to the System of an input data
// interface, failing for other handle kinds. It uses err from the enclosing scope.
#define SIM_INPUT(sys, input)     \
  SIM_NEED_INIT(err);             \
  SIM_GET(sys, aux_, input, SLOT_INPUT, "an input data interface")

// Every transfer the span case below does not take: any size, every check.
__attribute__((noinline)) int transfer(QorHandle input, void *destination, uint64_t size,
                                       uint64_t *transferred, ErrorData *err) {
  SIM_INPUT(sys, input);
  if (int rc = need_block(sys, err)) return rc;
  SIM_NEED_PTR(err, transferred, "transferred pointer");
  *transferred = 0;
  InputBlock &b = sys->block;
  // The bytes still owed in the block. For example, a 1000-byte block at offset 600 leaves 400, so
  // a 500-byte transfer fails and moves nothing.
  uint64_t left = b.g.bytes - b.offset;
  if (size > left)
    return SIM_FAIL(err, QORLIB3_ERR_BLOCK_STATE,
                    "transfer of %llu bytes exceeds the %llu bytes left in the block",
                    static_cast<unsigned long long>(size), static_cast<unsigned long long>(left));
  // A zero-size transfer succeeds without needing a destination.
  if (size == 0) return QORLIB3_OK;
  SIM_NEED_PTR(err, destination, "destination");
  // The backend produces the next size bytes into destination. offset advances only after the
  // copy.
  sys->backend->copy(sys, size, static_cast<uint8_t *>(destination));
  b.offset += size;
  *transferred = size;
  g_stats.bytesTransferred += size;
  return QORLIB3_OK;
}

// The common case kept to a few loads and tests: a valid open block whose backend hands out
// the bytes where they lie. Returns where they come from, or null for the full path.
inline const uint8_t *span_transfer(QorHandle input, const void *destination, uint64_t size,
                                    uint64_t *transferred) {
  // Before Init no slot is looked up, so the full path reports the error.
  const Slot *s = g_initialised ? handle_slot(input) : nullptr;
  // Every case that needs an error message (bad handle or kind, null pointer, zero size) falls to
  // the full path, which repeats the checks and reports the failure.
  if (!s || s->kind != SLOT_INPUT || !destination || !transferred || size == 0) return nullptr;
  InputBlock &b = static_cast<System *>(s->ptr)->block;
  // The subtraction does not wrap, because both paths advance offset only after this same bound
  // check.
  if (!b.open || !b.span || size > b.g.bytes - b.offset) return nullptr;
  // A null result leaves offset unchanged, and the full path copies the bytes through the backend
  // instead.
  const uint8_t *src = b.span(b.spanState, size);
  if (!src) return nullptr;
  b.offset += size;
  *transferred = size;
  g_stats.bytesTransferred += size;
  return src;
}

// Out of line, so the exported transfer ends in a tail call and saves few registers.
__attribute__((noinline)) int copy_bytes(void *destination, const uint8_t *src, uint64_t size) {
  std::memcpy(destination, src, size);
  return QORLIB3_OK;
}
}  // namespace

}  // namespace sim

using namespace sim;

extern "C" {

int QorVoz3InDInterfaceGetType(QorHandle input, QorHandle header, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_INPUT(sys, input);
    Geometry g;
    // The header describes a frame as it would be made now, so it can be asked for without an open
    // block.
    if (int rc = sys->backend->describe(sys, &g, err)) return rc;
    return header_fill(header, g, err);
  };
  return gate_status(OP_InDInterfaceGetType, err, work, input, header, err);
}

int QorVoz3InDInterfaceQueryReady(QorHandle input, uint64_t *readySize, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_INPUT(sys, input);
    if (int rc = need_running(sys, err)) return rc;
    SIM_NEED_PTR(err, readySize, "ready size pointer");
    return sys->backend->ready(sys, readySize, err);
  };
  return gate_status(OP_InDInterfaceQueryReady, err, work, input, readySize, err);
}

int QorVoz3InDInterfaceWait(QorHandle input, uint32_t timeout, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_INPUT(sys, input);
    if (int rc = need_running(sys, err)) return rc;
    return sys->backend->wait(sys, timeout, err);
  };
  return gate_status(OP_InDInterfaceWait, err, work, input, timeout, err);
}

int QorVoz3InDInterfaceBeginBlock(QorHandle input, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_INPUT(sys, input);
    if (int rc = need_running(sys, err)) return rc;
    InputBlock &b = sys->block;
    if (b.open)
      return SIM_FAIL(err, QORLIB3_ERR_BLOCK_STATE, "input block already begun on system %s",
                      sys->desc->name);
    // Cleared before begin, so a backend that sets no span sends every transfer of this block
    // through the copying path.
    b.span = nullptr;
    b.spanState = nullptr;
    // If begin fails, the block stays closed and no counter changes.
    if (int rc = sys->backend->begin(sys, err)) return rc;
    b.open = true;
    b.offset = 0;
    ++g_stats.blocksBegun;
    return QORLIB3_OK;
  };
  return gate_status(OP_InDInterfaceBeginBlock, err, work, input, err);
}

}  // extern "C"

namespace {
// With a switch set, transfers take the gate; kept out of line so the hot path stays lean.
__attribute__((noinline)) int transfer_gated(Op op, QorHandle input, void *destination,
                                             uint64_t size, uint64_t *transferred,
                                             ErrorData *err) {
  // The gated path never uses span_transfer; every transfer runs the full checks inside the gate.
  return gate_status(
      op, err, [&] { return transfer(input, destination, size, transferred, err); }, input,
      destination, size, transferred, err);
}
}  // namespace

extern "C" {

int QorVoz3InDInterfaceTransfer(QorHandle input, void *destination, uint64_t size,
                                uint64_t *transferred, ErrorData *err) {
  // With no switches set, transfers skip the gate entirely. If span_transfer declines for any
  // reason, the call falls to transfer, which does the full checks.
  if (__builtin_expect(g_hooks == 0, 1)) {
    if (const uint8_t *src = span_transfer(input, destination, size, transferred))
      return copy_bytes(destination, src, size);
    return transfer(input, destination, size, transferred, err);
  }
  return transfer_gated(OP_InDInterfaceTransfer, input, destination, size, transferred, err);
}

// Takes the same paths as QorVoz3InDInterfaceTransfer; only the operation id given to the gate
// differs.
int QorVoz3InDInterfacePIOTransfer(QorHandle input, void *destination, uint64_t size,
                                   uint64_t *transferred, ErrorData *err) {
  if (__builtin_expect(g_hooks == 0, 1)) {
    if (const uint8_t *src = span_transfer(input, destination, size, transferred))
      return copy_bytes(destination, src, size);
    return transfer(input, destination, size, transferred, err);
  }
  return transfer_gated(OP_InDInterfacePIOTransfer, input, destination, size, transferred, err);
}

int QorVoz3InDInterfaceEndBlock(QorHandle input, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_INPUT(sys, input);
    if (int rc = need_block(sys, err)) return rc;
    InputBlock &b = sys->block;
    // The block is closed before the backend's end runs. A block may end early: offset 400 of a
    // 1000-byte block counts in blocksEnded but not in framesDelivered.
    b.open = false;
    b.span = nullptr;
    sys->backend->end(sys);
    ++g_stats.blocksEnded;
    if (b.offset == b.g.bytes) ++g_stats.framesDelivered;
    return QORLIB3_OK;
  };
  return gate_status(OP_InDInterfaceEndBlock, err, work, input, err);
}

int QorVoz3InDInterfaceGetAddOnAtributeTotal(QorHandle input, uint32_t *total, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_INPUT(sys, input);
    if (int rc = need_block(sys, err)) return rc;
    SIM_NEED_PTR(err, total, "total pointer");
    *total = sys->desc->attributeCount;
    return QORLIB3_OK;
  };
  return gate_status(OP_InDInterfaceGetAddOnAtributeTotal, err, work, input, total, err);
}

int QorVoz3InDInterfaceGetAddOnAtributeNum(QorHandle input, uint32_t index, uint32_t *type,
                                           uint32_t *objectId, uint32_t *value,
                                           ErrorData *err) {
  auto work = [&]() -> int {
    SIM_INPUT(sys, input);
    if (int rc = need_block(sys, err)) return rc;
    uint32_t total = sys->desc->attributeCount;
    // Valid indices run from 0 to total - 1. With total 0, every index fails.
    if (index >= total)
      return SIM_FAIL(err, QORLIB3_ERR_BAD_ARGUMENT, "attribute %u of %u does not exist", index,
                      total);
    if (!type || !objectId || !value)
      return SIM_FAIL(err, QORLIB3_ERR_NULL_POINTER, "an attribute pointer is null");
    // The backend fills all three outputs for the given index.
    sys->backend->attribute(sys, index, type, objectId, value);
    return QORLIB3_OK;
  };
  return gate_status(OP_InDInterfaceGetAddOnAtributeNum, err, work, input, index, type, objectId,
                     value, err);
}

}  // extern "C"
