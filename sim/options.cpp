// options.cpp: option operations (enumerations, scalars with units, rectangles) and info values.
#include "qorlib3.h"

#include "call.h"
#include "system.h"

namespace sim {

namespace {
// The smallest width and height RelRect leaves a rectangle.
constexpr uint32_t kMinRoi = 8;

int wrong_kind(ErrorData *err, const OptionState &o, const char *kind) {
  return SIM_FAIL(err, QORLIB3_ERR_WRONG_KIND, "option %s is not %s", o.def->name, kind);
}

// Units fill the array from the front; the first zero code, or kMaxUnits, ends them.
int unit_count(const OptionState &o) {
  int n = 0;
  while (n < kMaxUnits && o.def->units[n].code != 0) ++n;
  return n;
}

// Factor from the unit to the option's base unit; unit 0 is the native (first) unit.
int unit_factor(const OptionState &o, uint32_t unit, int64_t *factor, ErrorData *err) {
  int n = unit_count(o);
  // Unit 0 asks for the first unit, and an option without units uses a factor of 1.
  if (unit == 0) {
    *factor = n > 0 ? o.def->units[0].factor : 1;
    return QORLIB3_OK;
  }
  for (int i = 0; i < n; ++i)
    if (o.def->units[i].code == unit) {
      *factor = o.def->units[i].factor;
      return QORLIB3_OK;
    }
  return SIM_FAIL(err, QORLIB3_ERR_BAD_ARGUMENT, "unit %u is not a unit of option %s", unit,
                  o.def->name);
}

// The backend takes the new value; a refusal leaves the option as it was.
int commit(System *sys, OptionState &o, const OptionState &next, ErrorData *err) {
  // A read-only option fails before anything changes.
  if (!o.def->writable)
    return SIM_FAIL(err, QORLIB3_ERR_BAD_ARGUMENT, "option %s cannot be written", o.def->name);
  OptionState old = o;
  // The new state is stored before the backend is called, so the backend sees it in the system's
  // option and receives the old state beside it.
  o = next;
  // Any non-zero result restores the old state and is passed back unchanged.
  if (int rc = sys->backend->set(sys, old, err)) {
    o = old;
    return rc;
  }
  return QORLIB3_OK;
}

int set_value(System *sys, OptionState &o, int64_t value, ErrorData *err) {
  OptionState next = o;
  next.value = value;
  return commit(sys, o, next, err);
}

int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// A scalar with an increment takes values low + k x increment only.
int64_t step_of(const OptionState &o) { return o.def->increment > 1 ? o.def->increment : 1; }
// With low 2 and increment 5, 12 is on a step (10 % 5 == 0) and 13 is not.
bool on_step(const OptionState &o, int64_t v) { return (v - o.def->low) % step_of(o) == 0; }
// Rounds down to a step at or below v: with low 0 and increment 4, 10 becomes 8. Callers clamp
// first, so v - low is not negative.
int64_t to_step(const OptionState &o, int64_t v) { return v - (v - o.def->low) % step_of(o); }

// Declares sys, index_ and a reference o to the option the handle names, returning early on the
// same failures SIM_GET reports; the macro uses err from the enclosing lambda.
#define SIM_OPTION(o, handle)                                    \
  SIM_NEED_INIT(err);                                            \
  SIM_GET(sys, index_, handle, SLOT_OPTION, "an option");        \
  OptionState &o = sys->options[index_]

// As SIM_OPTION, and also refuses any option whose kind is not scalar.
#define SIM_SCALAR(o, handle)                                              \
  SIM_OPTION(o, handle);                                                   \
  if (o.def->kind != FEATURE_SCALAR) return wrong_kind(err, o, "a scalar")
}  // namespace

}  // namespace sim

using namespace sim;

extern "C" {

int QorVoz3OptionGetScalar(QorHandle option, int32_t *value, uint32_t unit, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_SCALAR(o, option);
    SIM_NEED_PTR(err, value, "value pointer");
    int64_t factor;
    if (int rc = unit_factor(o, unit, &factor, err)) return rc;
    *value = static_cast<int32_t>(o.value / factor);
    return QORLIB3_OK;
  };
  return gate_status(OP_OptionGetScalar, err, work, option, value, unit, err);
}

int QorVoz3OptionSetScalar(QorHandle option, int32_t value, uint32_t unit, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_SCALAR(o, option);
    int64_t factor;
    if (int rc = unit_factor(o, unit, &factor, err)) return rc;
    // Range and step are checked in base units: a value of 3 with a factor of 1000 is checked as
    // 3000. The message reports the range divided back into the caller's unit.
    int64_t base = static_cast<int64_t>(value) * factor;
    if (base < o.def->low || base > o.def->high)
      return SIM_FAIL(err, QORLIB3_ERR_BAD_ARGUMENT,
                      "value %d is outside the range %lld..%lld of option %s", value,
                      static_cast<long long>(o.def->low / factor),
                      static_cast<long long>(o.def->high / factor), o.def->name);
    if (!on_step(o, base))
      return SIM_FAIL(err, QORLIB3_ERR_BAD_ARGUMENT,
                      "value %d is not a step of %lld from %lld of option %s", value,
                      static_cast<long long>(step_of(o)), static_cast<long long>(o.def->low),
                      o.def->name);
    return set_value(sys, o, base, err);
  };
  return gate_status(OP_OptionSetScalar, err, work, option, value, unit, err);
}

int QorVoz3OptionRelScalar(QorHandle option, int32_t delta, uint32_t unit, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_SCALAR(o, option);
    int64_t factor;
    if (int rc = unit_factor(o, unit, &factor, err)) return rc;
    // The base change is clamped into low..high and then rounded down onto a step, so a relative
    // move never fails on range; only unit lookup or the backend can fail it.
    return set_value(sys, o,
                     to_step(o, clamp64(o.value + static_cast<int64_t>(delta) * factor,
                                        o.def->low, o.def->high)),
                     err);
  };
  return gate_status(OP_OptionRelScalar, err, work, option, delta, unit, err);
}

int QorVoz3OptionGetScalarRange(QorHandle option, int32_t *low, int32_t *high, uint32_t unit,
                                ErrorData *err) {
  auto work = [&]() -> int {
    SIM_SCALAR(o, option);
    SIM_NEED_PTR(err, low, "low pointer");
    SIM_NEED_PTR(err, high, "high pointer");
    int64_t factor;
    if (int rc = unit_factor(o, unit, &factor, err)) return rc;
    *low = static_cast<int32_t>(o.def->low / factor);
    *high = static_cast<int32_t>(o.def->high / factor);
    return QORLIB3_OK;
  };
  return gate_status(OP_OptionGetScalarRange, err, work, option, low, high, unit, err);
}

int QorVoz3OptionNextScalarUnit(QorHandle option, uint32_t *unit, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_SCALAR(o, option);
    SIM_NEED_PTR(err, unit, "unit pointer");
    int n = unit_count(o);
    if (n == 0)
      return SIM_FAIL(err, QORLIB3_ERR_WRONG_KIND, "option %s has no units",
                      o.def->name);
    // Zero starts the cycle at the first unit; any other known unit is followed by the next one,
    // and the last wraps around to the first, so with three units the third gives the first.
    if (*unit == 0) {
      *unit = o.def->units[0].code;
      return QORLIB3_OK;
    }
    for (int i = 0; i < n; ++i)
      if (o.def->units[i].code == *unit) {
        *unit = o.def->units[(i + 1) % n].code;
        return QORLIB3_OK;
      }
    return SIM_FAIL(err, QORLIB3_ERR_BAD_ARGUMENT, "unit %u is not a unit of option %s", *unit,
                    o.def->name);
  };
  return gate_status(OP_OptionNextScalarUnit, err, work, option, unit, err);
}

int QorVoz3OptionGetEnumVal(QorHandle option, uint32_t *value, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_OPTION(o, option);
    if (o.def->kind != FEATURE_ENUM) return wrong_kind(err, o, "an enumeration");
    SIM_NEED_PTR(err, value, "value pointer");
    *value = option_enum(o);
    return QORLIB3_OK;
  };
  return gate_status(OP_OptionGetEnumVal, err, work, option, value, err);
}

int QorVoz3OptionSetNextEnumVal(QorHandle option, uint32_t mode, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_OPTION(o, option);
    if (o.def->kind != FEATURE_ENUM) return wrong_kind(err, o, "an enumeration");
    if (mode != 0)
      return SIM_FAIL(err, QORLIB3_ERR_BAD_ARGUMENT, "mode %u unknown (0: next value)", mode);
    OptionState next = o;
    // Steps through the entries cyclically: with three entries, index 2 goes to 0.
    next.enumIndex = (o.enumIndex + 1) % o.def->entryCount;
    return commit(sys, o, next, err);
  };
  return gate_status(OP_OptionSetNextEnumVal, err, work, option, mode, err);
}

int QorVoz3OptionGetRect(QorHandle option, uint32_t *x, uint32_t *y, uint32_t *w, uint32_t *h,
                         ErrorData *err) {
  auto work = [&]() -> int {
    SIM_OPTION(o, option);
    if (o.def->kind != FEATURE_RECT) return wrong_kind(err, o, "a rectangle");
    if (!x || !y || !w || !h)
      return SIM_FAIL(err, QORLIB3_ERR_NULL_POINTER, "a rectangle pointer is null");
    *x = o.rect.x;
    *y = o.rect.y;
    *w = o.rect.w;
    *h = o.rect.h;
    return QORLIB3_OK;
  };
  return gate_status(OP_OptionGetRect, err, work, option, x, y, w, h, err);
}

int QorVoz3OptionRelRect(QorHandle option, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                         ErrorData *err) {
  auto work = [&]() -> int {
    SIM_OPTION(o, option);
    if (o.def->kind != FEATURE_RECT) return wrong_kind(err, o, "a rectangle");
    // Size first (growing stops at the sensor's edge), then the position within the sensor.
    int64_t sw = sys->desc->sensorWidth, sh = sys->desc->sensorHeight;
    OptionState next = o;
    Rect &r = next.rect;
    // The size is clamped first, to at least kMinRoi and at most what fits right of the current x.
    // With width 640, x 600, w 32 and dw 100, w becomes 40.
    r.w = static_cast<uint32_t>(clamp64(int64_t{r.w} + dw, kMinRoi, sw - r.x));
    r.h = static_cast<uint32_t>(clamp64(int64_t{r.h} + dh, kMinRoi, sh - r.y));
    // Then the position is clamped so the new size stays inside the sensor: with width 640 and w
    // 40, x ends between 0 and 600.
    r.x = static_cast<uint32_t>(clamp64(int64_t{r.x} + dx, 0, sw - r.w));
    r.y = static_cast<uint32_t>(clamp64(int64_t{r.y} + dy, 0, sh - r.h));
    return commit(sys, o, next, err);
  };
  return gate_status(OP_OptionRelRect, err, work, option, dx, dy, dw, dh, err);
}

int QorVoz3GetInfoScalarVal(QorHandle info, int32_t *value, uint32_t *unit, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_NEED_INIT(err);
    SIM_GET(sys, index, info, SLOT_INFO, "an info interface");
    // An info handle's index selects the system description's info feature, not an option state.
    const FeatureDesc *d = sys->desc->infos[index];
    if (d->kind != FEATURE_INFO)
      return SIM_FAIL(err, QORLIB3_ERR_WRONG_KIND, "info %s is not an info scalar", d->name);
    SIM_NEED_PTR(err, value, "value pointer");
    SIM_NEED_PTR(err, unit, "unit pointer");
    int64_t v = 0;
    // The value comes fresh from the backend each call, and the unit reported is always the
    // feature's first unit code.
    if (int rc = sys->backend->info(sys, *d, &v, err)) return rc;
    *value = static_cast<int32_t>(v);
    *unit = d->units[0].code;
    return QORLIB3_OK;
  };
  return gate_status(OP_GetInfoScalarVal, err, work, info, value, unit, err);
}

}  // extern "C"
