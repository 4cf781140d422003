// objects.h: the device tree (library, boards, ports, cameras) that backends fill.
#pragma once

#include <cstdint>

#include "qorlib3.h"

namespace sim {

struct ObjectDef {
  uint32_t id;
  uint32_t parent;  // the parent's id; 0 at the top
  const char *className, *typeName, *name;
  const char *file, *date, *time, *version;
  const char *description;  // null: no object control interface
  const char *serial;
};

// Hangs an object below its parent (the library when the parent is unknown); texts must live
// as long as the process. An id already in the tree is kept as it was.
void objects_add(const ObjectDef &object);
// An id no object has yet.
uint32_t objects_next_id();

// Answers an object control command (description, serial number) for object index.
int object_command(uint32_t index, uint32_t code, QorVoz3String *answer, ErrorData *err);
// Drops the object control handles (library shutdown).
void objects_release();

}  // namespace sim
