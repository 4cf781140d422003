// systems.cpp: creating, initialising and destroying systems, and looking up their interfaces.
#include "system.h"

#include <algorithm>
#include <string>
#include <vector>

#include "call.h"
#include "lists.h"

namespace sim {

namespace {
// Every system created and not yet destroyed. systems_stats and systems_destroy_all walk it.
std::vector<System *> g_systems;

// The backend closes first. Then ring_close moves the counts into g_stats and releases waiting
// payloads through the backend's callback. Then the handles are freed and the system is deleted.
void release(System *sys) {
  sys->backend->close(sys);
  ring_close(sys->ring);
  for (OptionState &o : sys->options) handle_free(o.handle);
  for (QorHandle h : sys->infoHandles) handle_free(h);
  for (QorHandle h : sys->inputControls) handle_free(h);
  handle_free(sys->transferControl);
  handle_free(sys->input);
  handle_free(sys->output);
  handle_free(sys->handle);
  delete sys;
}

int not_present(ErrorData *err, const System *sys, uint32_t type, uint32_t index) {
  return SIM_FAIL(err, QORLIB3_ERR_NOT_PRESENT,
                  "interface type 0x%x instance %u is not present on system %s", type, index,
                  sys->desc->name);
}

// Hands out the cached handle of an interface, making it on first use.
int give(QorHandle *cache, SlotKind kind, System *sys, uint32_t aux, QorHandle *out,
         ErrorData *err) {
  // A zero cache means no handle yet, so repeated lookups return the same handle. A failed
  // handle_new leaves the cache at 0, so the next call tries again.
  if (*cache == 0) {
    *cache = handle_new(kind, sys, aux);
    if (*cache == 0) return SIM_FAIL(err, QORLIB3_ERR_NO_MEMORY, "no handle left");
  }
  *out = *cache;
  return QORLIB3_OK;
}

// Only the first option of a given type exists, at index 0. Any other index for a matching type
// breaks out and reports not present. The handle's aux is the option's position in sys->options.
int option_interface(System *sys, uint32_t type, uint32_t index, QorHandle *out,
                     ErrorData *err) {
  for (uint32_t i = 0; i < sys->options.size(); ++i) {
    OptionState &o = sys->options[i];
    if (o.def->type != type) continue;
    if (index != 0) break;
    return give(&o.handle, SLOT_OPTION, sys, i, out, err);
  }
  return not_present(err, sys, type, index);
}

// Resolution order matters: input controls by index, then the transfer control (index 0 only, if
// the description has one), then info types, then options. A type found among the infos never
// reaches the option search.
int control_interface(System *sys, uint32_t type, uint32_t index, QorHandle *out,
                      ErrorData *err) {
  const SystemDesc *d = sys->desc;
  if (type == QORLIB3_CINTERFACE_INPUT_CONTROL && index < d->inputControls)
    return give(&sys->inputControls[index], SLOT_INPUT_CONTROL, sys, index, out, err);
  if (type == QORLIB3_CINTERFACE_TRANSFER_CONTROL && index == 0 && d->transferControl)
    return give(&sys->transferControl, SLOT_TRANSFER_CONTROL, sys, 0, out, err);
  for (uint32_t i = 0; i < d->infoCount; ++i)
    if (d->infos[i]->type == type && index == 0)
      return give(&sys->infoHandles[i], SLOT_INFO, sys, i, out, err);
  return option_interface(sys, type, index, out, err);
}

}  // namespace

// Fills sys and aux only when handle_get accepts the handle as the given kind. Otherwise the
// outputs are left untouched.
int system_of(QorHandle handle, SlotKind kind, ErrorData *err, const char *what, System **sys,
              uint32_t *aux) {
  const Slot *s = nullptr;
  if (int rc = handle_get(handle, kind, err, what, &s)) return rc;
  *sys = static_cast<System *>(s->ptr);
  if (aux) *aux = s->aux;
  return QORLIB3_OK;
}

const OptionState *system_option(const System *sys, uint32_t type) {
  for (const OptionState &o : sys->options)
    if (o.def->type == type) return &o;
  return nullptr;
}

// Works on a copy, so g_stats is unchanged. The open rings' made, unreported dropped and waiting
// counts are added on top.
Stats systems_stats() {
  Stats s = g_stats;
  for (System *sys : g_systems)
    ring_count(sys->ring, &s.framesMade, &s.framesDropped, &s.framesWaiting);
  return s;
}

// release runs for each system, so all their ring totals land in g_stats before the list is
// emptied.
void systems_destroy_all() {
  for (System *sys : g_systems) release(sys);
  g_systems.clear();
}

}  // namespace sim

using namespace sim;

extern "C" {

// On success *system gets the new handle. On any failure it is left unwritten.
int QorVoz3SystemCreate(uint32_t systemId, QorHandle *system, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_NEED_INIT(err);
    SIM_NEED_PTR(err, system, "system handle pointer");
    const SystemEntry *entry = registry_system(systemId);
    if (!entry)
      return SIM_FAIL(err, QORLIB3_ERR_UNKNOWN_SYSTEM, "%s",
                      registry_unknown_system(systemId).c_str());
    const SystemDesc *d = entry->desc;
    System *sys = new System{};
    sys->desc = d;
    sys->backend = entry->backend;
    sys->options.resize(d->optionCount);
    for (uint32_t i = 0; i < d->optionCount; ++i) {
      OptionState &o = sys->options[i];
      o.def = d->options[i];
      o.value = o.def->initial;
      o.enumIndex = o.def->initialIndex;
      // Each option's rectangle starts as the full sensor, whatever its type.
      o.rect = Rect{0, 0, d->sensorWidth, d->sensorHeight};
    }
    sys->infoHandles.assign(d->infoCount, 0);
    sys->inputControls.assign(d->inputControls, 0);
    // A failed open deletes the system without calling close. Only the handle failure below closes
    // the backend first.
    if (int rc = sys->backend->open(sys, err)) {
      delete sys;
      return rc;
    }
    sys->handle = handle_new(SLOT_SYSTEM, sys, 0);
    if (sys->handle == 0) {
      sys->backend->close(sys);
      delete sys;
      return SIM_FAIL(err, QORLIB3_ERR_NO_MEMORY, "no handle left");
    }
    // Listed only after every step succeeded, so g_systems never holds a half-built system.
    g_systems.push_back(sys);
    *system = sys->handle;
    return QORLIB3_OK;
  };
  return gate_status(OP_SystemCreate, err, work, systemId, system, err);
}

int QorVoz3SystemInit(QorHandle system, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_NEED_INIT(err);
    SIM_GET(sys, aux, system, SLOT_SYSTEM, "a system");
    // Cleared before the backend runs, so a failed init leaves the system marked uninitialised,
    // with any input block forgotten.
    sys->initialised = false;
    sys->block.open = false;
    if (int rc = sys->backend->init(sys, err)) return rc;
    sys->initialised = true;
    return QORLIB3_OK;
  };
  return gate_status(OP_SystemInit, err, work, system, err);
}

int QorVoz3SystemDestroy(QorHandle system, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_NEED_INIT(err);
    SIM_GET(sys, aux, system, SLOT_SYSTEM, "a system");
    // Removed from the list before release, so systems_stats stops adding its ring at the moment
    // ring_close moves those counts into g_stats.
    g_systems.erase(std::find(g_systems.begin(), g_systems.end(), sys));
    release(sys);
    return QORLIB3_OK;
  };
  return gate_status(OP_SystemDestroy, err, work, system, err);
}

// Unlike SystemGetOptionCInterface, which searches options only, this goes through
// control_interface, whose last fallback is the option search.
int QorVoz3SystemGetCInterface(QorHandle system, uint32_t type, uint32_t index, QorHandle *handle,
                               ErrorData *err) {
  auto work = [&]() -> int {
    SIM_NEED_INIT(err);
    SIM_NEED_PTR(err, handle, "handle pointer");
    SIM_GET(sys, aux, system, SLOT_SYSTEM, "a system");
    return control_interface(sys, type, index, handle, err);
  };
  return gate_status(OP_SystemGetCInterface, err, work, system, type, index, handle, err);
}

int QorVoz3SystemGetOptionCInterface(QorHandle system, uint32_t type, uint32_t index,
                                     QorHandle *handle, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_NEED_INIT(err);
    SIM_NEED_PTR(err, handle, "handle pointer");
    SIM_GET(sys, aux, system, SLOT_SYSTEM, "a system");
    return option_interface(sys, type, index, handle, err);
  };
  return gate_status(OP_SystemGetOptionCInterface, err, work, system, type, index, handle, err);
}

int QorVoz3SystemGetInDInterface(QorHandle system, uint32_t type, uint32_t index,
                                 QorHandle *handle, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_NEED_INIT(err);
    SIM_NEED_PTR(err, handle, "handle pointer");
    SIM_GET(sys, aux, system, SLOT_SYSTEM, "a system");
    // The input interface exists only as type ANY at index 0, and one handle is cached per system.
    if (type != QORLIB3_DINTERFACE_ANY || index != 0) return not_present(err, sys, type, index);
    return give(&sys->input, SLOT_INPUT, sys, 0, handle, err);
  };
  return gate_status(OP_SystemGetInDInterface, err, work, system, type, index, handle, err);
}

int QorVoz3SystemGetOutDInterface(QorHandle system, uint32_t type, uint32_t index,
                                  QorHandle *handle, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_NEED_INIT(err);
    SIM_NEED_PTR(err, handle, "handle pointer");
    SIM_GET(sys, aux, system, SLOT_SYSTEM, "a system");
    // The output interface additionally requires the system description to have an output.
    if (type != QORLIB3_DINTERFACE_ANY || index != 0 || !sys->desc->output)
      return not_present(err, sys, type, index);
    return give(&sys->output, SLOT_OUTPUT, sys, 0, handle, err);
  };
  return gate_status(OP_SystemGetOutDInterface, err, work, system, type, index, handle, err);
}

}  // extern "C"
