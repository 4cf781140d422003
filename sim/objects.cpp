// objects.cpp: the device tree: search, info texts, object control and the tree print.
#include "objects.h"

#include <cstring>
#include <string>
#include <vector>

#include "call.h"
#include "lists.h"

namespace sim {

namespace {
// The library itself, the top of the tree; backends hang their objects below it.
const ObjectDef kLibrary = {1, 0, "Library", "QorSimLibrary", "qorlib3", "libqorlib3.so",
                            "2026-11-02", "09:15:00", "3.0.0", "Simulated acquisition library",
                            "QS-LIB-0001"};

// Three vectors indexed alike: entry 0 is the library, with parent -1 and no control handle, and
// objects_add extends all three together.
struct Tree {
  std::vector<ObjectDef> objects{kLibrary};
  std::vector<int> parents{-1};  // index of each object's parent, -1 at the top
  std::vector<QorHandle> controls{0};
};
Tree g_tree;

// A linear search by id, returning a tree index or -1.
int find(QorObjectId id) {
  for (size_t i = 0; i < g_tree.objects.size(); ++i)
    if (g_tree.objects[i].id == id) return static_cast<int>(i);
  return -1;
}

// The objects below top (-1: the whole tree) depth first, children in the order they came.
void walk(int top, std::vector<int> &out) {
  // Each level scans the whole tree in insertion order, so siblings come out in the order they
  // were added and each is followed at once by its own descendants.
  for (size_t i = 0; i < g_tree.objects.size(); ++i)
    if (g_tree.parents[i] == top) {
      out.push_back(static_cast<int>(i));
      walk(static_cast<int>(i), out);
    }
}

// An object id, found after discovery when it is not known yet.
int find_known(QorObjectId id) {
  // Discovery runs only on a miss, so objects already known do not trigger it.
  int i = find(id);
  if (i >= 0) return i;
  registry_discover();
  return find(id);
}

int no_object(ErrorData *err, QorObjectId id) {
  return SIM_FAIL(err, QORLIB3_ERR_NOT_FOUND, "no object with id %d", static_cast<int32_t>(id));
}

// The number of parent links up to the top: the library is 0, its children 1.
int depth(int i) {
  int d = 0;
  while (g_tree.parents[i] >= 0) {
    i = g_tree.parents[i];
    ++d;
  }
  return d;
}

// Is i below top (-1: the top of the tree)? Only direct children unless deep.
bool below(int i, int top, bool deep) {
  // Not deep means a direct child only. With top -1 and deep false only the library matches,
  // because it alone has parent -1; objects_add gives every other object a parent of at least 0.
  int p = g_tree.parents[i];
  if (!deep) return p == top;
  if (top < 0) return true;
  // Climbs the ancestors until it reaches top or passes the top of the tree.
  for (; p >= 0; p = g_tree.parents[p])
    if (p == top) return true;
  return false;
}

// A null filter matches anything; otherwise the field must be equal (an empty text matches
// only an empty field).
bool matches(const char *filter, const char *field) {
  return !filter || std::strcmp(filter, field) == 0;
}

// Indents two spaces per level. Detail 0 or 1 prints only the name, 2 prints id, class, type and
// quoted name, and 3 or more also adds file, version, date and time.
void tree_line(std::string &out, int i, int indent, uint32_t detail) {
  const ObjectDef &o = g_tree.objects[i];
  out.append(2 * indent, ' ');
  if (detail <= 1) {
    out += o.name;
  } else {
    out += "[" + std::to_string(o.id) + "] " + o.className + " " + o.typeName + " \"" + o.name +
           "\"";
    if (detail >= 3)
      out += std::string(" file ") + o.file + " version " + o.version + " (" + o.date + " " +
             o.time + ")";
  }
  out += '\n';
}
}  // namespace

void objects_add(const ObjectDef &object) {
  // An id already present is kept as it was, so a repeated add is harmless.
  if (find(object.id) >= 0) return;
  int parent = find(object.parent);
  g_tree.objects.push_back(object);
  // An unknown parent id gives -1, and the object is hung below index 0, the library.
  g_tree.parents.push_back(parent < 0 ? 0 : parent);
  g_tree.controls.push_back(0);
}

// One more than the largest id in the tree; the library has id 1, so the result is at least 2.
uint32_t objects_next_id() {
  uint32_t next = 1;
  for (const ObjectDef &o : g_tree.objects)
    if (o.id >= next) next = o.id + 1;
  return next;
}

// index is a tree index, the one GetCInterface stores in the handle. A serial number command on an
// object with a null serial fails like an unknown command.
int object_command(uint32_t index, uint32_t code, QorVoz3String *answer, ErrorData *err) {
  const ObjectDef &o = g_tree.objects[index];
  const char *text = code == QORLIB3_CMD_DESCRIPTION     ? o.description
                     : code == QORLIB3_CMD_SERIAL_NUMBER ? o.serial
                                                         : nullptr;
  if (!text)
    return SIM_FAIL_OBJ(err, QORLIB3_ERR_BAD_ARGUMENT, o.id, o.file,
                        "command 0x%x unknown to the object control", code);
  return put_text(answer, text, err);
}

void objects_release() {
  // Zeroing each slot makes the next GetCInterface create a fresh handle.
  for (QorHandle &h : g_tree.controls) {
    handle_free(h);
    h = 0;
  }
}

}  // namespace sim

using namespace sim;

extern "C" {

int QorVoz3ObjectSearch(int32_t index, QorObjectId start, const char *className,
                        const char *typeName, const char *name, uint32_t flags,
                        QorObjectId *object, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_NEED_INIT(err);
    SIM_NEED_PTR(err, object, "object id pointer");
    // index is the zero-based rank among matches: index 2 returns the third matching object.
    if (index < 0) return SIM_FAIL(err, QORLIB3_ERR_BAD_ARGUMENT, "search index %d", index);
    registry_discover();
    int top = -1;
    // A search from an unknown start object fails before anything is walked; QORLIB3_NONE leaves
    // top at -1, the whole tree.
    if (start != QORLIB3_NONE && (top = find(start)) < 0) return no_object(err, start);
    int32_t seen = 0;
    std::vector<int> order;
    // The whole tree is walked and filtered with below(), so the depth-first order is the same
    // whatever the start; bit 0 of flags asks for every descendant rather than direct children.
    walk(-1, order);
    for (int i : order) {
      const ObjectDef &o = g_tree.objects[i];
      if (!below(i, top, flags & 1) || !matches(className, o.className) ||
          !matches(typeName, o.typeName) || !matches(name, o.name))
        continue;
      if (seen++ == index) {
        *object = o.id;
        return QORLIB3_OK;
      }
    }
    // The error reports how many objects matched, so a caller can see how far index overshot.
    return SIM_FAIL(err, QORLIB3_ERR_NOT_FOUND, "search exhausted: %d matching objects", seen);
  };
  return gate_status(OP_ObjectSearch, err, work, index, start, className, typeName, name, flags,
                     object, err);
}

int QorVoz3ObjectInfo(QorObjectId object, uint32_t selector, QorVoz3String *text,
                      ErrorData *err) {
  auto work = [&]() -> int {
    SIM_NEED_INIT(err);
    int i = find_known(object);
    if (i < 0) return no_object(err, object);
    const ObjectDef &o = g_tree.objects[i];
    // Selectors 1 to 7 index this array directly; slot 0 is never read, since the range check
    // follows.
    const char *const answers[] = {nullptr, o.className, o.typeName, o.name, o.date,
                                   o.time,  o.file,      o.version};
    if (selector < 1 || selector > 7)
      return SIM_FAIL_OBJ(err, QORLIB3_ERR_BAD_ARGUMENT, o.id, o.file,
                          "info selector %u unknown (1..7)", selector);
    return put_text(text, answers[selector], err);
  };
  return gate_status(OP_ObjectInfo, err, work, object, selector, text, err);
}

int QorVoz3GetCInterface(QorObjectId object, uint32_t type, QorHandle *handle, ErrorData *err) {
  auto work = [&]() -> int {
    SIM_NEED_INIT(err);
    SIM_NEED_PTR(err, handle, "handle pointer");
    int i = find_known(object);
    if (i < 0) return no_object(err, object);
    const ObjectDef &o = g_tree.objects[i];
    // Only the object control interface exists, and only on objects with a description.
    if (type != QORLIB3_CINTERFACE_OBJECT_CONTROL || !o.description)
      return SIM_FAIL_OBJ(err, QORLIB3_ERR_NOT_PRESENT, o.id, o.file,
                          "object %u (%s) has no control interface of type 0x%x", o.id, o.name,
                          type);
    QorHandle &control = g_tree.controls[i];
    // Made once per object and handed out again on later calls until objects_release frees it.
    if (control == 0) {
      control = handle_new(SLOT_OBJECT_CONTROL, nullptr, static_cast<uint32_t>(i));
      if (control == 0) return SIM_FAIL(err, QORLIB3_ERR_NO_MEMORY, "no handle left");
    }
    *handle = control;
    return QORLIB3_OK;
  };
  return gate_status(OP_GetCInterface, err, work, object, type, handle, err);
}

int QorVoz3ObjTreeSprintf(QorVoz3String *text, QorObjectId object, uint32_t detail) {
  auto work = [&]() -> int {
    // Returns plain status codes and fills no error record.
    if (!text || !text->text) return QORLIB3_ERR_NULL_POINTER;
    if (text->capacity == 0) return QORLIB3_ERR_STRING_TOO_SMALL;
    // Cleared before the init and lookup checks, so the caller gets an empty string on every later
    // failure.
    text->text[0] = '\0';
    if (!g_initialised) return QORLIB3_ERR_NOT_INITIALISED;
    registry_discover();
    int top = -1;
    if (object != QORLIB3_NONE && (top = find(object)) < 0) return QORLIB3_ERR_NOT_FOUND;
    std::string out;
    // Depths are taken relative to the start object, so a subtree prints with the start at indent
    // 0 and its descendants below it.
    int base = top < 0 ? 0 : depth(top);
    if (top >= 0) tree_line(out, top, 0, detail);
    std::vector<int> order;
    walk(top, order);
    for (int i : order) tree_line(out, i, depth(i) - base, detail);
    return put_text(text, out.c_str(), nullptr);
  };
  return gate_value(OP_ObjTreeSprintf, work, text, object, detail);
}

}  // extern "C"
