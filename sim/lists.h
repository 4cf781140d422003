// lists.h: the standard lists as one registry: fixed entries plus what backends append.
#pragma once

#include <cstdint>
#include <string>

#include "backend.h"
#include "qorlib3.h"

namespace sim {

// A system the registry holds: listed in standard list 10, opened by its backend.
struct SystemEntry {
  const SystemDesc *desc;
  const Backend *backend;
};

// Runs every backend's publish, once per process; every list operation calls it first.
void registry_ready();
// Runs every backend's discover, once per process (after registry_ready).
void registry_discover();

// Appends value with text to standard list number unless the list holds value already.
// Entries are never removed or moved: a text handed out stays valid for the process.
void registry_add(uint32_t number, const char *text, uint32_t value);
// Appends a system to list 10 and the names of its features, units, enumeration entries and
// controls to lists 2, 3, 4, 11 and 12.
void registry_add_system(const SystemDesc *desc, const Backend *backend);
// Remembers why a system id a backend owns cannot be created now (shown for that id).
void registry_add_absent(uint32_t id, const char *reason);
// A copy of text that lives as long as the process.
const char *registry_keep(const std::string &text);

// The system with this id, or null (after discovery when needed).
const SystemEntry *registry_system(uint32_t id);
// Why id is not a system now: the absent note of its backend, or the ids the registry holds.
std::string registry_unknown_system(uint32_t id);

// A list handle is its standard-list number + 1; 0 for an unknown number.
QorHandle list_handle(uint32_t number);
// The entry at index of the list, false past its end or for an unknown list.
bool list_entry(QorHandle list, uint32_t index, const char **text, uint32_t *value);
// The text of value in the list, or null.
const char *list_text(QorHandle list, uint32_t value);

}  // namespace sim
