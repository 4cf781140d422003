// features.cpp: reads a camera's GenICam features and turns them into fixed-point scalars and
// coded enumerations; every write goes through Aravis with its range and access checks on.
#include "features.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace sim::cam {

namespace {

// gCodeLock guards gCodes and gCodeNames together, so enum_code and enum_code_name can be called
// from any thread and always see the map and the name list agree.
std::mutex gCodeLock;
std::map<std::string, uint32_t> gCodes;   // "Feature\nEntry" -> code
// A deque's push_back leaves existing elements where they are, so a c_str pointer returned by
// enum_code_name stays valid while later codes are added.
std::deque<std::string> gCodeNames;       // index = code - kFirstEnumCode; never moves

// The names an operator changes, in the order the control table lists them: image format and
// region, acquisition, analog, trigger. The region of interest counts as OffsetX..Height.
const char *const kTableNames[] = {
    "PixelFormat",      "OffsetX",         "OffsetY",     "Width",
    "Height",           "BinningHorizontal", "BinningVertical", "AcquisitionMode",
    "AcquisitionFrameRate", "ExposureTime", "ExposureTimeAbs", "ExposureAuto",
    "Gain",             "GainRaw",         "GainAuto",    "TriggerMode",
    "TriggerSource",    "TriggerSelector", "TriggerActivation", "BlackLevel",
    "Gamma",
};
// The values he watches.
const char *const kInfoNames[] = {"DeviceTemperature", "SensorWidth", "SensorHeight",
                                  "PayloadSize"};

// Returns the text it stored in why, so callers can write "return fail(...), false" on one line;
// the error is cleared either way.
std::string fail(std::string *why, const Feature &f, GError *e, const char *fallback) {
  *why = f.name + ": " + (e ? e->message : fallback);
  g_clear_error(&e);
  return *why;
}

bool is_time_unit(const std::string &u) { return u == "us" || u == "\xc2\xb5s"; }

// A float's fixed point: times in whole microseconds (and milliseconds), rates in mHz (and
// Hz), everything else in hundredths of its unit (and the unit itself).
void float_units(Feature *f) {
  // Example: an exposure of 12345.6 us reads as llround(12345.6 x 1) = 12346 in base, and the "ms"
  // slot shows it as 12346 / 1000.
  if (is_time_unit(f->unit)) {
    f->scale = 1;
    f->unitText[0] = "us", f->unitFactor[0] = 1;
    f->unitText[1] = "ms", f->unitFactor[1] = 1000;
  } else if (f->unit == "Hz") {
    // Example: 30.5 Hz reads as 30500 in base, which is mHz; the "Hz" slot divides it by 1000.
    f->scale = 1000;
    f->unitText[0] = "Hz", f->unitFactor[0] = 1000;
    f->unitText[1] = "mHz", f->unitFactor[1] = 1;
  } else {
    // Example: a gain of 3.5 reads as 350 in base, in hundredths of its unit; the unit slot
    // divides it by 100.
    f->scale = 100;
    f->unitText[0] = f->unit.empty() ? "0.01" : "0.01 " + f->unit;
    f->unitFactor[0] = 1;
    // With no unit, the second slot keeps the zero factor read_one set, so only one display unit
    // exists.
    if (!f->unit.empty()) f->unitText[1] = f->unit, f->unitFactor[1] = 100;
  }
}

// llround rounds halves away from zero: 0.125 at scale 100 is 12.5 and becomes 13.
int64_t to_base(const Feature &f, double v) { return std::llround(v * double(f.scale)); }

bool read_one(Camera *cam, ArvGcNode *node, Feature *f) {
  ArvGcFeatureNode *fn = ARV_GC_FEATURE_NODE(node);
  GError *e = nullptr;
  // An error here counts the same as not implemented: the feature is skipped.
  bool implemented = arv_gc_feature_node_is_implemented(fn, &e);
  g_clear_error(&e);
  if (!implemented) return false;
  f->name = arv_gc_feature_node_get_name(fn);
  f->node = node;
  f->scale = 1;
  // Both unit slots start at factor 0; float_units or the integer branch fill only the slots they
  // use.
  f->unitFactor[0] = f->unitFactor[1] = 0;
  // Only read-write counts as writable, so a write-only feature is never offered for changing.
  f->writable = arv_gc_feature_node_get_actual_access_mode(fn) == ARV_GC_ACCESS_MODE_RW;
  if (ARV_IS_GC_ENUMERATION(node)) {
    f->kind = FEAT_ENUM;
    for (const GSList *l = arv_gc_enumeration_get_entries(ARV_GC_ENUMERATION(node)); l;
         l = l->next) {
      ArvGcEnumEntry *entry = ARV_GC_ENUM_ENTRY(l->data);
      EnumEntry x;
      x.name = arv_gc_feature_node_get_name(ARV_GC_FEATURE_NODE(entry));
      // An entry whose value cannot be read is left out and gets no code.
      x.value = arv_gc_enum_entry_get_value(entry, &e);
      if (e) {
        g_clear_error(&e);
        continue;
      }
      // The code depends only on the feature and entry names, so two cameras with the same entry
      // share its code.
      x.code = enum_code(f->name, x.name);
      f->entries.push_back(x);
    }
    // Aravis keeps the description's entries last first: the library lists them as written.
    std::reverse(f->entries.begin(), f->entries.end());
    // An enumeration has no numeric range; with no readable entry it returns false, and walk drops
    // it.
    f->min = f->max = f->inc = 0;
    return !f->entries.empty();
  }
  if (ARV_IS_GC_FLOAT(node)) {
    ArvGcFloat *g = ARV_GC_FLOAT(node);
    f->kind = FEAT_FLOAT;
    const char *u = arv_gc_float_get_unit(g);
    f->unit = u ? u : "";
    float_units(f);
    double mn = arv_gc_float_get_min(g, &e);
    g_clear_error(&e);
    double mx = arv_gc_float_get_max(g, &e);
    g_clear_error(&e);
    double inc = arv_gc_float_get_inc(g, &e);
    g_clear_error(&e);
    // An unbounded float (-FLT_MAX..FLT_MAX) still fits the fixed point.
    const double lim = 1e15;
    f->min = to_base(*f, std::max(mn, -lim));
    f->max = to_base(*f, std::min(mx, lim));
    // A zero, negative or huge increment, or one that rounds to 0 in base, becomes 1 base unit.
    f->inc = std::max<int64_t>(1, inc > 0 && inc < lim ? to_base(*f, inc) : 1);
    return true;
  }
  if (ARV_IS_GC_INTEGER(node)) {
    ArvGcInteger *g = ARV_GC_INTEGER(node);
    f->kind = FEAT_INTEGER;
    const char *u = arv_gc_integer_get_unit(g);
    f->unit = u ? u : "";
    if (!f->unit.empty()) f->unitText[0] = f->unit, f->unitFactor[0] = 1;
    f->min = arv_gc_integer_get_min(g, &e);
    g_clear_error(&e);
    f->max = arv_gc_integer_get_max(g, &e);
    g_clear_error(&e);
    f->inc = arv_gc_integer_get_inc(g, &e);
    g_clear_error(&e);
    // A step of at least 1 lets feature_step move and keeps its division by inc away from zero.
    if (f->inc < 1) f->inc = 1;
    return true;
  }
  (void)cam;
  return false;
}

void walk(Camera *cam, ArvGc *gc, const char *name, int depth) {
  // Depth counts categories from Root; anything nested deeper than 8 is not read.
  if (depth > 8) return;  // a description that loops its categories ends here
  ArvGcNode *node = arv_gc_get_node(gc, name);
  if (!node) return;
  if (ARV_IS_GC_CATEGORY(node)) {
    for (const GSList *l = arv_gc_category_get_features(ARV_GC_CATEGORY(node)); l; l = l->next)
      walk(cam, gc, static_cast<const char *>(l->data), depth + 1);
    return;
  }
  // A feature listed under two categories is kept once, from the first category walked.
  if (!ARV_IS_GC_FEATURE_NODE(node) || feature_find(cam, name)) return;
  if (!ARV_IS_GC_ENUMERATION(node) && !ARV_IS_GC_FLOAT(node) && !ARV_IS_GC_INTEGER(node))
    return;
  // Value-initialized, so fields read_one leaves untouched start at zero or empty.
  Feature f{};
  if (read_one(cam, node, &f)) cam->features.push_back(f);
}

// The entry of an enumeration that the camera has now.
const EnumEntry *entry_of_value(const Feature &f, int64_t value) {
  for (const EnumEntry &x : f.entries)
    if (x.value == value) return &x;
  return nullptr;
}

// Asks Aravis each time, since an entry's availability can follow other features; an entry whose
// name is not in the node's list counts as unavailable.
bool entry_available(const Feature &f, const EnumEntry &x) {
  GError *e = nullptr;
  for (const GSList *l = arv_gc_enumeration_get_entries(ARV_GC_ENUMERATION(f.node)); l;
       l = l->next) {
    ArvGcFeatureNode *fn = ARV_GC_FEATURE_NODE(l->data);
    if (x.name != arv_gc_feature_node_get_name(fn)) continue;
    // An error while asking counts as unavailable.
    bool ok = arv_gc_feature_node_is_available(fn, &e) && !e;
    g_clear_error(&e);
    return ok;
  }
  return false;
}

}  // namespace

// The policies are set before any feature is read or written; feature_set relies on them, since it
// does no range check of its own.
void features_read(Camera *cam) {
  ArvGc *gc = arv_device_get_genicam(cam->device);
  // Out-of-range and read-only writes are refused by Aravis, in its own words.
  arv_gc_set_range_check_policy(gc, ARV_RANGE_CHECK_POLICY_ENABLE);
  arv_gc_set_access_check_policy(gc, ARV_ACCESS_CHECK_POLICY_ENABLE);
  walk(cam, gc, "Root", 0);
}

const Feature *feature_find(const Camera *cam, const char *name) {
  for (const Feature &f : cam->features)
    if (f.name == name) return &f;
  return nullptr;
}

bool feature_get(Camera *cam, const Feature &f, int64_t *value, std::string *why) {
  (void)cam;
  GError *e = nullptr;
  if (f.kind == FEAT_ENUM) {
    int64_t v = arv_gc_enumeration_get_int_value(ARV_GC_ENUMERATION(f.node), &e);
    if (e) return fail(why, f, e, ""), false;
    const EnumEntry *x = entry_of_value(f, v);
    // The camera's raw value is known but has no entry, so no code can be returned for it.
    if (!x) {
      *why = f.name + ": the camera holds the value " + std::to_string(v) +
             ", which none of its entries names";
      return false;
    }
    *value = x->code;
    return true;
  }
  if (f.kind == FEAT_FLOAT) {
    double v = arv_gc_float_get_value(ARV_GC_FLOAT(f.node), &e);
    if (e) return fail(why, f, e, ""), false;
    *value = to_base(f, v);
    return true;
  }
  int64_t v = arv_gc_integer_get_value(ARV_GC_INTEGER(f.node), &e);
  if (e) return fail(why, f, e, ""), false;
  *value = v;
  return true;
}

bool feature_set(Camera *cam, const Feature &f, int64_t value, std::string *why) {
  GError *e = nullptr;
  // The writable flag is the one read at features_read, not the current access mode.
  if (!f.writable) {
    *why = f.name + ": the feature is read-only";
    return false;
  }
  if (f.kind == FEAT_ENUM) {
    const EnumEntry *x = nullptr;
    // Codes are unique per feature and entry name, so at most one entry matches.
    for (const EnumEntry &c : f.entries)
      if (c.code == value) x = &c;
    if (!x) {
      *why = f.name + ": " + std::to_string(value) + " is not one of its entries";
      return false;
    }
    if (f.name == "PixelFormat" && !pixel_mapping(uint32_t(x->value))) {
      *why = "PixelFormat: " + x->name +
             " is a packed or YUV format the library does not deliver (Mono8, Mono10, Mono12, "
             "Mono14, Mono16, RGB8, BGR8 and the 8-bit Bayer formats are)";
      return false;
    }
    arv_gc_enumeration_set_int_value(ARV_GC_ENUMERATION(f.node), x->value, &e);
    if (e) return fail(why, f, e, ""), false;
    return true;
  }
  if (f.kind == FEAT_FLOAT) {
    // Example: a Hz feature at scale 1000 given 30500 writes 30.5.
    arv_gc_float_set_value(ARV_GC_FLOAT(f.node), double(value) / double(f.scale), &e);
    if (e) return fail(why, f, e, ""), false;
    return true;
  }
  arv_gc_integer_set_value(ARV_GC_INTEGER(f.node), value, &e);
  if (e) return fail(why, f, e, ""), false;
  (void)cam;
  return true;
}

bool feature_step(Camera *cam, const Feature &f, int64_t steps, std::string *why) {
  int64_t now = 0;
  // Reading first also fails for an enumeration whose current value has no entry, so the current
  // entry is always found below.
  if (!feature_get(cam, f, &now, why)) return false;
  if (f.kind == FEAT_ENUM) {
    size_t at = 0;
    for (size_t i = 0; i < f.entries.size(); i++)
      if (f.entries[i].code == now) at = i;
    // k runs from 1 to size, so the current entry is tried last; if only it is available, it is
    // written again.
    for (size_t k = 1; k <= f.entries.size(); k++) {
      const EnumEntry &x = f.entries[(at + k) % f.entries.size()];
      if (!entry_available(f, x)) continue;
      if (f.name == "PixelFormat" && !pixel_mapping(uint32_t(x.value))) continue;
      return feature_set(cam, f, x.code, why);
    }
    return true;  // no other entry available now: the value stays
  }
  // Re-read the range: it may follow other features (Width's maximum follows OffsetX).
  int64_t lo = f.min, hi = f.max;
  GError *e = nullptr;
  if (f.kind == FEAT_INTEGER) {
    lo = arv_gc_integer_get_min(ARV_GC_INTEGER(f.node), &e);
    g_clear_error(&e);
    hi = arv_gc_integer_get_max(ARV_GC_INTEGER(f.node), &e);
    g_clear_error(&e);
  }
  // 128-bit arithmetic keeps steps x inc from overflowing before the clamp.
  __int128 target = __int128(now) + __int128(steps) * f.inc;
  if (target < lo) target = lo;
  if (target > hi) target = hi;
  // The camera takes only values on its increment from the minimum.
  if (f.kind == FEAT_INTEGER && f.inc > 1) target = lo + (target - lo) / f.inc * f.inc;
  return feature_set(cam, f, int64_t(target), why);
}

std::vector<const Feature *> features_table_options(const Camera *cam) {
  std::vector<const Feature *> out;
  for (const char *name : kTableNames) {
    const Feature *f = feature_find(cam, name);
    if (!f || !f->writable) continue;
    // One exposure time and one gain: the float one where the camera has both.
    if (!std::strcmp(name, "ExposureTimeAbs") && feature_find(cam, "ExposureTime")) continue;
    if (!std::strcmp(name, "GainRaw") && feature_find(cam, "Gain")) continue;
    // Past kTableOptions, later names in the table's order are dropped.
    if (out.size() < size_t(kTableOptions)) out.push_back(f);
  }
  return out;
}

std::vector<const Feature *> features_table_infos(const Camera *cam) {
  std::vector<const Feature *> out;
  for (const char *name : kInfoNames) {
    const Feature *f = feature_find(cam, name);
    // Enumerations are left out, since an info is shown as a number.
    if (f && f->kind != FEAT_ENUM && out.size() < size_t(kTableInfos)) out.push_back(f);
  }
  return out;
}

uint32_t enum_code(const std::string &feature, const std::string &entry) {
  std::lock_guard<std::mutex> hold(gCodeLock);
  // The newline keeps "A" + "BC" apart from "AB" + "C", as long as no name holds a newline.
  std::string key = feature + "\n" + entry;
  auto it = gCodes.find(key);
  if (it != gCodes.end()) return it->second;
  // Codes run from kFirstEnumCode in first-seen order: the first pair gets 0x1000, the next new
  // pair 0x1001.
  uint32_t code = kFirstEnumCode + uint32_t(gCodeNames.size());
  gCodeNames.push_back(entry);
  gCodes.emplace(key, code);
  return code;
}

const char *enum_code_name(uint32_t code) {
  std::lock_guard<std::mutex> hold(gCodeLock);
  // The first test keeps the unsigned subtraction from wrapping for codes below kFirstEnumCode.
  if (code < kFirstEnumCode || code - kFirstEnumCode >= gCodeNames.size()) return nullptr;
  return gCodeNames[code - kFirstEnumCode].c_str();
}

}  // namespace sim::cam
