// controls.cpp: input control, transfer control and object control commands.
#include "qorlib3.h"

#include "call.h"
#include "objects.h"
#include "system.h"

namespace sim {

namespace {
// Every unknown command code fails with the same bad-argument error, naming the kind of interface
// that refused it.
int unknown_code(ErrorData *err, uint32_t code, const char *what) {
  return SIM_FAIL(err, QORLIB3_ERR_BAD_ARGUMENT, "command 0x%x unknown to the %s", code, what);
}

// Maps a public command code onto the backend command for the system behind the slot. An input
// control takes start, stop and trigger. Any other slot kind that reaches here is treated as a
// transfer control. Both callers keep object control slots away from here, because s.ptr is read
// as a System.
int system_command(const Slot &s, uint32_t code, ErrorData *err) {
  System *sys = static_cast<System *>(s.ptr);
  if (s.kind == SLOT_INPUT_CONTROL) {
    switch (code) {
      case QORLIB3_CMD_INPUT_START:
        return sys->backend->command(sys, COMMAND_START, err);
      case QORLIB3_CMD_INPUT_STOP:
        return sys->backend->command(sys, COMMAND_STOP, err);
      case QORLIB3_CMD_INPUT_TRIGGER:
        return sys->backend->command(sys, COMMAND_TRIGGER, err);
      default:
        return unknown_code(err, code, "input control");
    }
  }
  // A transfer control accepts only restart. Any other code fails here before the backend is
  // called.
  if (code != QORLIB3_CMD_TRANSFER_RESTART) return unknown_code(err, code, "transfer control");
  return sys->backend->command(sys, COMMAND_RESTART, err);
}

// The slot of a control interface handle; options and data interfaces are refused.
int control_slot(QorHandle handle, ErrorData *err, const Slot **out) {
  // A null slot covers both a handle that was never made and one that has been destroyed.
  const Slot *s = handle_slot(handle);
  if (!s)
    return SIM_FAIL(err, QORLIB3_ERR_BAD_HANDLE,
                    "unknown or destroyed handle %u (expected a control interface)", handle);
  if (s->kind != SLOT_INPUT_CONTROL && s->kind != SLOT_TRANSFER_CONTROL &&
      s->kind != SLOT_OBJECT_CONTROL)
    return SIM_FAIL(err, QORLIB3_ERR_WRONG_KIND, "handle %u is not a control interface", handle);
  *out = s;
  return QORLIB3_OK;
}
}  // namespace

}  // namespace sim

using namespace sim;

extern "C" {

// This entry takes no arguments with the command. An object control handle is refused here because
// its commands carry a string and must go through CallCInterface_1.
int QorVoz3CallCInterface_0(QorHandle cinterface, uint32_t code, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_NEED_INIT(err);
    const Slot *s = nullptr;
    if (int rc = control_slot(cinterface, err, &s)) return rc;
    if (s->kind == SLOT_OBJECT_CONTROL)
      return SIM_FAIL(err, QORLIB3_ERR_BAD_ARGUMENT,
                      "command 0x%x of the object control needs a string (CallCInterface_1)",
                      code);
    return system_command(*s, code, err);
  };
  return gate_status(OP_CallCInterface_0, err, work, cinterface, code, err);
}

int QorVoz3CallCInterface_1(QorHandle cinterface, uint32_t code, uint32_t value, void *argument,
                            ErrorData *err) {
  auto work = [&]() -> int {
    SIM_NEED_INIT(err);
    const Slot *s = nullptr;
    if (int rc = control_slot(cinterface, err, &s)) return rc;
    // Input and transfer control handles ignore value and argument and behave as in
    // CallCInterface_0. Only object control commands read argument, as a QorVoz3String.
    if (s->kind != SLOT_OBJECT_CONTROL) return system_command(*s, code, err);
    // The slot's aux field, not ptr, identifies the object that object_command acts on.
    return object_command(s->aux, code, static_cast<QorVoz3String *>(argument), err);
  };
  return gate_status(OP_CallCInterface_1, err, work, cinterface, code, value, argument, err);
}

}  // extern "C"
