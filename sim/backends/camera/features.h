// features.h: a camera's Integer, Float and Enumeration features as the library's options and
// infos: read, set, stepped; the names the control table shows; enumeration codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device.h"

namespace sim::cam {

// Reads every implemented Integer, Float and Enumeration feature under the description's root.
void features_read(Camera *cam);
const Feature *feature_find(const Camera *cam, const char *name);

// Values are in the feature's base: integers as they are, floats x scale (fixed point),
// enumerations as their library code. A failure fills why with the feature's name and
// Aravis' own words.
bool feature_get(Camera *cam, const Feature &f, int64_t *value, std::string *why);
bool feature_set(Camera *cam, const Feature &f, int64_t value, std::string *why);
// Enumeration: the next entry available now, wrapping (entries the library cannot deliver are
// passed over). Integer and Float: steps x increment, clamped to the range.
bool feature_step(Camera *cam, const Feature &f, int64_t steps, std::string *why);

// What the control table shows, in its order: the writable features an operator changes, then
// the read-only values he watches; at most kTableOptions and kTableInfos of them.
constexpr int kTableOptions = 16;
constexpr int kTableInfos = 4;
std::vector<const Feature *> features_table_options(const Camera *cam);
std::vector<const Feature *> features_table_infos(const Camera *cam);

// The library code of an enumeration entry: the same feature and entry name always get the same
// code, and no two different ones share it, across every camera of the process.
uint32_t enum_code(const std::string &feature, const std::string &entry);
// The entry name of a code (for standard list 4), or null.
const char *enum_code_name(uint32_t code);
constexpr uint32_t kFirstEnumCode = 0x1000;

}  // namespace sim::cam
