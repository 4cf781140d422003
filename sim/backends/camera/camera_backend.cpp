// camera_backend.cpp: the camera backend's table: what the shared layer sees of each camera
// (its system description, tree object, options and infos) and how its operations reach Aravis.
#include "camera.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "commands.h"
#include "core.h"
#include "device.h"
#include "discovery.h"
#include "feature_types.h"
#include "features.h"
#include "frames.h"
#include "lists.h"
#include "objects.h"
#include "ring.h"
#include "system.h"

namespace sim {

namespace {

// Frame attributes of a camera's blocks (standard list 7).
constexpr uint32_t kAttrFrameId = 0x400020, kAttrTimestamp = 0x400021;
constexpr uint32_t kAttributeCount = 2;
// The viewer's control table starts near line 45 of the 66 lines of 9 pixels an 800x600
// screen has: 12 options (the region counting as one), the two controls and the 6 infos fill
// the 20 lines below it.
constexpr size_t kTableOptionsMax = 12;

// What the process knows of one camera, from discovery to exit (texts live as long).
struct CameraSystem {
  cam::CameraId id;
  SystemDesc desc;
  uint32_t objectId;
  std::deque<FeatureDesc> features;
  std::deque<std::vector<EnumEntry>> entries;
  std::vector<const FeatureDesc *> options, infos;
};

struct Open {
  cam::Camera *cam;
  CameraSystem *cs;
  const cam::PixelMapping *format;  // of the open block
};

std::deque<CameraSystem> g_cameras;
std::map<std::string, uint32_t> g_types;  // feature name -> interface type, for every camera
std::map<std::string, uint32_t> g_units;  // unit name -> unit code

// The same name is the same type on every camera; the library's own names keep their types.
uint32_t type_of(const std::string &name, bool info) {
  static const struct {
    const char *name;
    uint32_t type;
  } kKnown[] = {{"PixelFormat", kTypePixelFormat}, {"ExposureTime", kTypeExposureTime},
                {"Gain", kTypeGain},               {"Width", kTypeWidth},
                {"Height", kTypeHeight},           {"ROI", kTypeRoi},
                {"FrameCounter", kInfoFrameCounter}, {"FramesDropped", kInfoFramesDropped}};
  for (const auto &k : kKnown)
    if (name == k.name) return k.type;
  auto it = g_types.find(name);
  if (it != g_types.end()) return it->second;
  static uint32_t nextOption = 0x401000, nextInfo = 0x501000;
  uint32_t type = info ? nextInfo++ : nextOption++;
  g_types.emplace(name, type);
  return type;
}

UnitDesc unit_of(const std::string &name, int64_t factor) {
  static const struct {
    const char *name;
    uint32_t code;
  } kKnown[] = {{"us", 1}, {"ms", 2}, {"Hz", 3}, {"mHz", 4}, {"dB", 5}, {"C", 6}, {"px", 8}};
  uint32_t code = 0;
  for (const auto &k : kKnown)
    if (name == k.name) code = k.code;
  if (!code) {
    auto it = g_units.find(name);
    if (it != g_units.end()) code = it->second;
    else g_units.emplace(name, code = 0x100 + uint32_t(g_units.size()));
  }
  return UnitDesc{code, registry_keep(name), factor};
}

bool is_region(const std::string &n) {
  return n == "OffsetX" || n == "OffsetY" || n == "Width" || n == "Height";
}

// A feature whose change alters the frames' size or format: the stream is rebuilt around it.
bool changes_frames(const std::string &n) {
  return is_region(n) || n == "ROI" || n == "PixelFormat" || n == "BinningHorizontal" ||
         n == "BinningVertical";
}

FeatureDesc describe_feature(CameraSystem &cs, const cam::Feature &f, bool info) {
  FeatureDesc d{};
  d.name = registry_keep(f.name);
  d.type = type_of(f.name, info);
  d.writable = f.writable;
  d.kind = info ? FEATURE_INFO : f.kind == cam::FEAT_ENUM ? FEATURE_ENUM : FEATURE_SCALAR;
  d.units[0] = d.units[1] = kNoUnit;
  if (f.kind == cam::FEAT_ENUM) {
    std::vector<EnumEntry> entries;
    for (const cam::EnumEntry &x : f.entries)
      entries.push_back(EnumEntry{x.code, registry_keep(x.name)});
    cs.entries.push_back(entries);
    d.entries = cs.entries.back().data();
    d.entryCount = uint32_t(entries.size());
    return d;
  }
  d.low = f.min;
  d.high = f.max;
  d.increment = f.inc;
  if (info) {
    // An info value is read in its first unit: whole units where the library knows the unit.
    bool pixels = f.name == "SensorWidth" || f.name == "SensorHeight";
    d.units[0] = unit_of(!f.unit.empty() ? f.unit : pixels ? "px" : "1", 1);
    return d;
  }
  int n = 0;
  for (int i = 0; i < 2; i++)
    if (f.unitFactor[i]) d.units[n++] = unit_of(f.unitText[i], f.unitFactor[i]);
  // A scalar needs a unit to be shown and stepped: pixels for the region, else plain numbers.
  if (n == 0) d.units[0] = unit_of(is_region(f.name) ? "px" : "1", 1);
  return d;
}

// Reads the camera's description once to know its features: the system and its lists entries.
void describe(CameraSystem &cs, cam::Camera *c) {
  std::vector<const cam::Feature *> table = cam::features_table_options(c);
  const cam::Feature *w = cam::feature_find(c, "Width"), *h = cam::feature_find(c, "Height");
  const cam::Feature *sw = cam::feature_find(c, "SensorWidth");
  const cam::Feature *sh = cam::feature_find(c, "SensorHeight");
  std::string why;
  int64_t v = 0;
  cs.desc.sensorWidth = uint32_t(sw && cam::feature_get(c, *sw, &v, &why) ? v : w ? w->max : 0);
  cs.desc.sensorHeight = uint32_t(sh && cam::feature_get(c, *sh, &v, &why) ? v : h ? h->max : 0);
  // The region as one rectangle where the camera has all four features; they stay options.
  bool region = true;
  for (const char *n : {"OffsetX", "OffsetY", "Width", "Height"})
    region = region && cam::feature_find(c, n) && cam::feature_find(c, n)->writable;
  size_t shown = 0;
  for (const cam::Feature *t : table) {
    if (shown >= kTableOptionsMax) break;
    if (is_region(t->name)) {
      if (!region || t->name != "OffsetX") continue;
      FeatureDesc roi{};
      roi.name = "ROI";
      roi.type = kTypeRoi;
      roi.kind = FEATURE_RECT;
      roi.writable = true;
      roi.units[0] = roi.units[1] = kNoUnit;
      cs.features.push_back(roi);
    } else {
      cs.features.push_back(describe_feature(cs, *t, false));
    }
    cs.options.push_back(&cs.features.back());
    shown++;
  }
  // Every other writable feature is an option under its own name, outside the table.
  for (const cam::Feature &f : c->features) {
    bool listed = false;
    for (const FeatureDesc *o : cs.options) listed = listed || f.name == o->name;
    if (!f.writable || listed) continue;
    FeatureDesc d = describe_feature(cs, f, false);
    d.optionOnly = true;
    cs.features.push_back(d);
    cs.options.push_back(&cs.features.back());
  }
  for (const cam::Feature *f : cam::features_table_infos(c)) {
    cs.features.push_back(describe_feature(cs, *f, true));
    cs.infos.push_back(&cs.features.back());
  }
  for (const char *n : {"FrameCounter", "FramesDropped"}) {
    FeatureDesc d{};
    d.name = n;
    d.type = type_of(n, true);
    d.kind = FEATURE_INFO;
    d.units[0] = unit_frames();
    d.units[1] = kNoUnit;
    cs.features.push_back(d);
    cs.infos.push_back(&cs.features.back());
  }
  cs.desc.options = cs.options.data();
  cs.desc.optionCount = uint32_t(cs.options.size());
  cs.desc.infos = cs.infos.data();
  cs.desc.infoCount = uint32_t(cs.infos.size());
  cs.desc.inputControls = 1;
  cs.desc.transferControl = true;
  cs.desc.output = false;
  cs.desc.attributeCount = kAttributeCount;
}

// Every camera Aravis finds (or QORSIM_CAMERAS names) becomes a system and a tree object.
void discover() {
  if (cam::discovery_mode() == cam::DISCOVER_NONE) return;
  registry_add(QORLIB3_STDLIST_ATTRIBUTE_TYPE, "FrameId", kAttrFrameId);
  registry_add(QORLIB3_STDLIST_ATTRIBUTE_TYPE, "Timestamp", kAttrTimestamp);
  uint32_t id = kFirstCameraSystemId;
  for (const cam::CameraId &found : cam::discovery_cameras()) {
    std::string why;
    cam::Camera *c = cam::camera_open(found, &why);
    if (!c) continue;  // gone since the discovery answer, or held by another program
    g_cameras.emplace_back();
    CameraSystem &cs = g_cameras.back();
    cs.id = c->id;
    cs.desc.id = id++;
    cs.desc.name = registry_keep(cs.id.model + "-" + cs.id.serial);
    describe(cs, c);
    cam::camera_close(c);
    const char *interface = cs.id.usb ? "USB3 Vision" : "GigE Vision";
    cs.objectId = objects_next_id();
    ObjectDef o{};
    o.id = cs.objectId;
    o.parent = 1;
    o.className = "Camera";
    o.typeName = registry_keep(interface);
    o.name = cs.desc.name;
    o.file = registry_keep(cs.id.address);
    o.date = "-";  // a camera tells no build date of its firmware
    o.time = "-";
    o.version = registry_keep(cs.id.firmware);
    o.description = registry_keep(cs.id.vendor + " " + cs.id.model + ", " + interface +
                                   " camera at " + cs.id.address + " (system " +
                                   std::to_string(cs.desc.id) + ")");
    o.serial = registry_keep(cs.id.serial);
    objects_add(o);
    registry_add_system(&cs.desc, &kCameraBackend);
  }
}

Open *open_of(System *sys) { return static_cast<Open *>(sys->impl); }

int fail(System *sys, int code, const std::string &why, ErrorData *err) {
  return SIM_FAIL(err, code, "system %s: %s", sys->desc->name, why.c_str());
}

// The option values the shared layer keeps, as the camera has them now.
void refresh(System *sys) {
  cam::Camera *c = open_of(sys)->cam;
  std::string why;
  for (OptionState &o : sys->options) {
    int64_t v = 0;
    if (o.def->kind == FEATURE_RECT) {
      int64_t r[4] = {0, 0, 0, 0};
      const char *names[4] = {"OffsetX", "OffsetY", "Width", "Height"};
      for (int i = 0; i < 4; i++)
        if (const cam::Feature *f = cam::feature_find(c, names[i])) cam::feature_get(c, *f, &r[i], &why);
      o.rect = Rect{uint32_t(r[0]), uint32_t(r[1]), uint32_t(r[2]), uint32_t(r[3])};
      continue;
    }
    const cam::Feature *f = cam::feature_find(c, o.def->name);
    if (!f || !cam::feature_get(c, *f, &v, &why)) continue;
    if (o.def->kind == FEATURE_ENUM) {
      for (uint32_t i = 0; i < o.def->entryCount; i++)
        if (o.def->entries[i].value == v) o.enumIndex = i;
    } else {
      o.value = v;
    }
  }
}

CameraSystem *camera_system(uint32_t id) {
  for (CameraSystem &cs : g_cameras)
    if (cs.desc.id == id) return &cs;
  return nullptr;
}

int open(System *sys, ErrorData *err) {
  CameraSystem *cs = camera_system(sys->desc->id);
  std::string why;
  cam::Camera *c = cs ? cam::camera_open(cs->id, &why) : nullptr;
  if (!c) return SIM_FAIL(err, QORLIB3_ERR_GENERIC, "system %s: %s", sys->desc->name, why.c_str());
  cam::frames_attach(c, &sys->ring);
  sys->impl = new Open{c, cs, nullptr};
  refresh(sys);
  return QORLIB3_OK;
}

void close(System *sys) {
  Open *o = open_of(sys);
  if (!o) return;
  cam::camera_close(o->cam);
  delete o;
  sys->impl = nullptr;
}

uint32_t buffers() { return ring_size(); }

int init(System *sys, ErrorData *err) {
  std::string why;
  if (!cam::command_start(open_of(sys)->cam, buffers(), &why)) return fail(sys, QORLIB3_ERR_GENERIC, why, err);
  return QORLIB3_OK;
}

// Writes the rectangle so that each step is valid on its own: shrink, move, then grow.
bool write_region(cam::Camera *c, const Rect &from, Rect to, std::string *why) {
  const cam::Feature *fx = cam::feature_find(c, "OffsetX"), *fy = cam::feature_find(c, "OffsetY");
  const cam::Feature *fw = cam::feature_find(c, "Width"), *fh = cam::feature_find(c, "Height");
  auto on_inc = [](const cam::Feature *f, uint32_t v) {
    int64_t x = std::max<int64_t>(v, f->min);
    return uint32_t(f->min + (x - f->min) / f->inc * f->inc);
  };
  to.x = on_inc(fx, to.x), to.y = on_inc(fy, to.y), to.w = on_inc(fw, to.w), to.h = on_inc(fh, to.h);
  if (to.w < from.w && !cam::feature_set(c, *fw, to.w, why)) return false;
  if (to.h < from.h && !cam::feature_set(c, *fh, to.h, why)) return false;
  if (to.x != from.x && !cam::feature_set(c, *fx, to.x, why)) return false;
  if (to.y != from.y && !cam::feature_set(c, *fy, to.y, why)) return false;
  if (to.w > from.w && !cam::feature_set(c, *fw, to.w, why)) return false;
  if (to.h > from.h && !cam::feature_set(c, *fh, to.h, why)) return false;
  return true;
}

int set(System *sys, const OptionState &old, ErrorData *err) {
  cam::Camera *c = open_of(sys)->cam;
  OptionState *o = nullptr;
  for (OptionState &x : sys->options)
    if (x.def == old.def) o = &x;
  if (!o) return QORLIB3_OK;
  std::string name = o->def->name, why;
  // Size and format are locked while a camera streams: stop, write, start again.
  bool restart = c->acquiring && changes_frames(name);
  if (restart && !cam::command_stop(c, &why)) return fail(sys, QORLIB3_ERR_GENERIC, why, err);
  bool ok = true;
  if (o->def->kind == FEATURE_RECT) {
    ok = write_region(c, old.rect, o->rect, &why);
  } else if (const cam::Feature *f = cam::feature_find(c, name.c_str())) {
    // The library only steps an enumeration: the camera's next available entry.
    ok = o->def->kind == FEATURE_ENUM ? cam::feature_step(c, *f, 1, &why)
                                      : cam::feature_set(c, *f, o->value, &why);
  }
  std::string startWhy;
  if (restart && !cam::command_start(c, buffers(), &startWhy)) {
    refresh(sys);
    return fail(sys, QORLIB3_ERR_GENERIC, ok ? startWhy : why, err);
  }
  refresh(sys);
  if (!ok) return fail(sys, QORLIB3_ERR_BAD_ARGUMENT, why, err);
  return QORLIB3_OK;
}

int info(System *sys, const FeatureDesc &d, int64_t *value, ErrorData *err) {
  cam::Camera *c = open_of(sys)->cam;
  if (d.type == kInfoFrameCounter) {
    *value = int64_t(cam::frames_completed(c));
    return QORLIB3_OK;
  }
  if (d.type == kInfoFramesDropped) {
    *value = int64_t(cam::frames_dropped(c));
    return QORLIB3_OK;
  }
  const cam::Feature *f = cam::feature_find(c, d.name);
  std::string why;
  int64_t v = 0;
  if (!f || !cam::feature_get(c, *f, &v, &why)) return fail(sys, QORLIB3_ERR_GENERIC, why, err);
  *value = f->kind == cam::FEAT_FLOAT ? (v + (v >= 0 ? f->scale / 2 : -f->scale / 2)) / f->scale : v;
  return QORLIB3_OK;
}

int command(System *sys, Command what, ErrorData *err) {
  cam::Camera *c = open_of(sys)->cam;
  std::string why;
  bool ok = true;
  switch (what) {
    case COMMAND_START:
      ok = cam::command_start(c, buffers(), &why);
      break;
    case COMMAND_STOP:
      ok = cam::command_stop(c, &why);
      break;
    case COMMAND_TRIGGER:
      ok = cam::command_trigger(c, &why);
      break;
    case COMMAND_RESTART:
      ok = cam::command_restart(c, &why);
      break;
  }
  return ok ? QORLIB3_OK : fail(sys, QORLIB3_ERR_GENERIC, why, err);
}

Geometry geometry_of(const cam::PixelMapping *m, uint32_t w, uint32_t h) {
  return geometry_make(3, w, h, m->bitsPerElement, m->elementsPerPixel, m->pixelFormat, m->layout);
}

int describe_data(System *sys, Geometry *g, ErrorData *err) {
  cam::Camera *c = open_of(sys)->cam;
  std::string why;
  if (cam::frames_peek(c, g, &why)) return QORLIB3_OK;
  if (!why.empty()) return fail(sys, QORLIB3_ERR_GENERIC, why, err);
  // None waits: what the camera is set to deliver.
  GError *e = nullptr;
  const cam::PixelMapping *m = cam::pixel_mapping(arv_camera_get_pixel_format(c->arv, &e));
  gint x = 0, y = 0, w = 0, h = 0;
  if (!e) arv_camera_get_region(c->arv, &x, &y, &w, &h, &e);
  if (e) {
    why = e->message;
    g_clear_error(&e);
    return fail(sys, QORLIB3_ERR_GENERIC, why, err);
  }
  if (!m) return fail(sys, QORLIB3_ERR_GENERIC, "its pixel format is one the library does not deliver", err);
  *g = geometry_of(m, uint32_t(w), uint32_t(h));
  g->x0 = uint32_t(x), g->y0 = uint32_t(y);
  return QORLIB3_OK;
}

int ready(System *sys, uint64_t *bytes, ErrorData *err) {
  std::string why;
  Geometry next{};
  *bytes = 0;
  if (cam::frames_peek(open_of(sys)->cam, &next, &why)) *bytes = next.bytes;
  else if (!why.empty()) return fail(sys, QORLIB3_ERR_GENERIC, why, err);
  return QORLIB3_OK;
}

int wait(System *sys, uint32_t timeout, ErrorData *err) {
  std::string why;
  switch (cam::frames_wait(open_of(sys)->cam, timeout, &why)) {
    case cam::FRAME_READY:
      return QORLIB3_OK;
    case cam::FRAME_TIMEOUT:
      return SIM_FAIL(err, QORLIB3_ERR_TIMEOUT, "no data within %u ms on system %s", timeout,
                      sys->desc->name);
    case cam::FRAME_ERROR:
      break;
  }
  return fail(sys, QORLIB3_ERR_GENERIC, why, err);
}

// The bytes of an as-is frame lie in the Aravis buffer: transfers take them from there.
const uint8_t *span(void *state, uint64_t) {
  System *sys = static_cast<System *>(state);
  const uint8_t *data = open_of(sys)->cam->heldData;
  return data ? data + sys->block.offset : nullptr;
}

int begin(System *sys, ErrorData *err) {
  Open *o = open_of(sys);
  std::string why;
  Geometry described{};
  if (!cam::frames_peek(o->cam, &described, &why)) {
    if (!why.empty()) return fail(sys, QORLIB3_ERR_GENERIC, why, err);
    return SIM_FAIL(err, QORLIB3_ERR_NO_DATA, "no data ready on system %s", sys->desc->name);
  }
  cam::FrameInfo info{};
  cam::frames_begin(o->cam, &info);
  if (!info.format || !info.bytes) {
    cam::frames_end(o->cam);
    return fail(sys, QORLIB3_ERR_GENERIC, "a frame came in a format or size the library cannot read", err);
  }
  o->format = info.format;
  sys->block.g = geometry_of(info.format, info.width, info.height);
  sys->block.frame = info.frameId;
  if (info.format->copy == cam::COPY_AS_IS) {
    sys->block.span = span;
    sys->block.spanState = sys;
  }
  return QORLIB3_OK;
}

void copy(System *sys, uint64_t size, uint8_t *dest) {
  cam::frames_copy(open_of(sys)->cam, sys->block.offset, size, dest);
}

void end(System *sys) { cam::frames_end(open_of(sys)->cam); }

void attribute(System *sys, uint32_t index, uint32_t *type, uint32_t *objectId, uint32_t *value) {
  Open *o = open_of(sys);
  *objectId = o->cs->objectId;
  if (index == 0) {
    *type = kAttrFrameId;
    *value = uint32_t(sys->block.frame);
    return;
  }
  *type = kAttrTimestamp;
  // Microseconds of the camera's clock, the low 32 bits (it wraps after 71 minutes).
  *value = uint32_t(o->cam->heldTimestampNs / 1000);
}

}  // namespace

const Backend kCameraBackend = {
    "camera", nullptr, discover, open, close, init, set, info, command, describe_data,
    ready,    wait,    begin,    copy, end,   attribute, nullptr, nullptr,
};

}  // namespace sim
