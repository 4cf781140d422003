// lists.cpp: the standard lists (one append-only registry) and the three list operations.
#include "lists.h"

#include <deque>
#include <vector>

#include "call.h"

namespace sim {

namespace {
// An entry holds only a pointer to its text, so the text must outlive the registry; the fixed
// tables and registry_keep supply texts that do.
struct ListEntry {
  const char *text;
  uint32_t value;
};

// The lists the library itself owns; the others start empty and fill from the backends.
const ListEntry kErrors[] = {
    {"No error", 0},
    {"Generic error", QORLIB3_ERR_GENERIC},
    {"No data", QORLIB3_ERR_NO_DATA},
    {"Bad handle", QORLIB3_ERR_BAD_HANDLE},
    {"Null pointer", QORLIB3_ERR_NULL_POINTER},
    {"Bad argument", QORLIB3_ERR_BAD_ARGUMENT},
    {"String too small", QORLIB3_ERR_STRING_TOO_SMALL},
    {"Library not initialised", QORLIB3_ERR_NOT_INITIALISED},
    {"Wrong kind of interface", QORLIB3_ERR_WRONG_KIND},
    {"Block state", QORLIB3_ERR_BLOCK_STATE},
    {"Out of memory", QORLIB3_ERR_NO_MEMORY},
    {"Not found", QORLIB3_ERR_NOT_FOUND},
    {"Unknown system", QORLIB3_ERR_UNKNOWN_SYSTEM},
    {"Wait timeout", QORLIB3_ERR_TIMEOUT},
    {"Interface not present", QORLIB3_ERR_NOT_PRESENT},
};
const ListEntry kAttributes[] = {
    {"Temperature", QORLIB3_ATTR_TEMPERATURE}, {"Angle", QORLIB3_ATTR_ANGLE},
    {"Ratio", QORLIB3_ATTR_RATIO},             {"RatioB", QORLIB3_ATTR_RATIO_B},
    {"RatioC", QORLIB3_ATTR_RATIO_C},
};

// A list's position in this array is its index into Registry::lists, so adding a standard list
// here is all that gives it storage.
const uint32_t kListNumbers[] = {
    QORLIB3_STDLIST_ERROR,          QORLIB3_STDLIST_INTERFACE, QORLIB3_STDLIST_UNIT,
    QORLIB3_STDLIST_ENUMERATION,    QORLIB3_STDLIST_ATTRIBUTE_TYPE, QORLIB3_STDLIST_SYSTEM,
    QORLIB3_STDLIST_OPTION,         QORLIB3_STDLIST_INFO,
};
constexpr uint32_t kListCount = sizeof(kListNumbers) / sizeof(kListNumbers[0]);

// Why a system id cannot be created now; registry_unknown_system returns the reason of the first
// note with a matching id.
struct Absent {
  uint32_t id;
  const char *reason;
};

// One per process. ready and discovered each flip once, so publish setup and discovery run at most
// once; published holds one flag per entry of kBackends.
struct Registry {
  std::vector<ListEntry> lists[kListCount];
  std::vector<SystemEntry> systems;
  std::vector<Absent> absent;
  std::deque<std::string> texts;  // a deque never moves what it holds
  bool ready = false, discovered = false;
  std::vector<bool> published;  // by backend
};

// Never destroyed: a text handed out must outlive every static destructor that might print it.
Registry &reg() {
  // Allocated and never deleted, so no static destructor can free the texts or vectors.
  static Registry *r = new Registry;
  return *r;
}

// A linear search, giving -1 for a number not in kListNumbers so that callers can ignore or refuse
// it.
int list_index(uint32_t number) {
  for (uint32_t i = 0; i < kListCount; ++i)
    if (kListNumbers[i] == number) return static_cast<int>(i);
  return -1;
}

// An option goes into the interface list unless it is optionOnly, and into the option list; an
// info goes only into the info list. Units with code 0 are skipped.
void add_feature(const FeatureDesc &f, bool option) {
  bool info = f.kind == FEATURE_INFO || f.kind == FEATURE_INFO_TEXT;
  if (option && !f.optionOnly) registry_add(QORLIB3_STDLIST_INTERFACE, f.name, f.type);
  registry_add(info ? QORLIB3_STDLIST_INFO : QORLIB3_STDLIST_OPTION, f.name, f.type);
  for (const UnitDesc &u : f.units)
    if (u.code != 0) registry_add(QORLIB3_STDLIST_UNIT, u.name, u.code);
  for (uint32_t i = 0; i < f.entryCount; ++i)
    registry_add(QORLIB3_STDLIST_ENUMERATION, f.entries[i].name, f.entries[i].value);
}
}  // namespace

void registry_ready() {
  Registry &r = reg();
  // The first call loads the fixed lists and marks a backend without publish as already published.
  if (!r.ready) {
    r.ready = true;
    for (const ListEntry &e : kErrors) registry_add(QORLIB3_STDLIST_ERROR, e.text, e.value);
    for (const ListEntry &e : kAttributes)
      registry_add(QORLIB3_STDLIST_ATTRIBUTE_TYPE, e.text, e.value);
    for (const Backend *const *b = kBackends; *b; ++b) r.published.push_back(!(*b)->publish);
  }
  // Each call retries every backend whose publish has not yet returned true, so a backend that
  // fails once is tried again on the next list operation.
  for (size_t i = 0; i < r.published.size(); ++i)
    if (!r.published[i]) r.published[i] = kBackends[i]->publish();
}

void registry_discover() {
  // Publishing comes first, so the fixed entries precede anything discovery appends.
  registry_ready();
  Registry &r = reg();
  if (r.discovered) return;
  r.discovered = true;
  for (const Backend *const *b = kBackends; *b; ++b)
    if ((*b)->discover) (*b)->discover();
}

void registry_add(uint32_t number, const char *text, uint32_t value) {
  int i = list_index(number);
  if (i < 0) return;
  std::vector<ListEntry> &list = reg().lists[i];
  // Duplicates are judged by value only: a second text with a value already listed is dropped and
  // the first text stays.
  for (const ListEntry &e : list)
    if (e.value == value) return;
  list.push_back(ListEntry{text, value});
}

void registry_add_system(const SystemDesc *desc, const Backend *backend) {
  Registry &r = reg();
  // A system id seen before is ignored, along with all its features.
  for (const SystemEntry &s : r.systems)
    if (s.desc->id == desc->id) return;
  r.systems.push_back(SystemEntry{desc, backend});
  registry_add(QORLIB3_STDLIST_SYSTEM, desc->name, desc->id);
  // The interface list holds the options first, then the controls, as the lookups find them.
  for (uint32_t i = 0; i < desc->optionCount; ++i) add_feature(*desc->options[i], true);
  if (desc->inputControls > 0)
    registry_add(QORLIB3_STDLIST_INTERFACE, "InputControl", QORLIB3_CINTERFACE_INPUT_CONTROL);
  if (desc->transferControl)
    registry_add(QORLIB3_STDLIST_INTERFACE, "TransferControl",
                 QORLIB3_CINTERFACE_TRANSFER_CONTROL);
  for (uint32_t i = 0; i < desc->infoCount; ++i) add_feature(*desc->infos[i], false);
}

// Nothing is deduplicated here; a repeated id keeps its earlier reason first.
void registry_add_absent(uint32_t id, const char *reason) {
  reg().absent.push_back(Absent{id, reason});
}

const char *registry_keep(const std::string &text) {
  Registry &r = reg();
  // A deque keeps its elements in place on push_back, so earlier returned pointers stay valid.
  r.texts.push_back(text);
  return r.texts.back().c_str();
}

const SystemEntry *registry_system(uint32_t id) {
  registry_ready();
  // The first pass looks without discovering; on a miss, discovery runs and the second pass looks
  // again. The second registry_discover call does nothing because discovered is already set.
  for (int pass = 0; pass < 2; ++pass) {
    for (const SystemEntry &s : reg().systems)
      if (s.desc->id == id) return &s;
    registry_discover();
  }
  return nullptr;
}

std::string registry_unknown_system(uint32_t id) {
  registry_discover();
  for (const Absent &a : reg().absent)
    if (a.id == id) return a.reason;
  std::string ids;
  for (const SystemEntry &s : reg().systems)
    ids += (ids.empty() ? "" : ", ") + std::to_string(s.desc->id);
  return "system id " + std::to_string(id) + " is not in the catalogue (" + ids + ")";
}

// List number n maps to handle n + 1, so the list numbered 0 gets handle 1 and handle 0 means no
// list.
QorHandle list_handle(uint32_t number) { return list_index(number) < 0 ? 0 : number + 1; }

bool list_entry(QorHandle list, uint32_t index, const char **text, uint32_t *value) {
  if (list == 0) return false;
  int i = list_index(list - 1);
  if (i < 0) return false;
  // Only the system list needs discovery; the others need just the published entries.
  if (list - 1 == QORLIB3_STDLIST_SYSTEM)
    registry_discover();
  else
    registry_ready();
  const std::vector<ListEntry> &entries = reg().lists[i];
  if (index >= entries.size()) return false;
  if (text) *text = entries[index].text;
  if (value) *value = entries[index].value;
  return true;
}

const char *list_text(QorHandle list, uint32_t value) {
  const char *text = nullptr;
  uint32_t v = 0;
  // Walks entries from index 0 until list_entry reports the end; the first entry with a matching
  // value wins.
  for (uint32_t index = 0; list_entry(list, index, &text, &v); ++index)
    if (v == value) return text;
  return nullptr;
}

}  // namespace sim

using namespace sim;

extern "C" {

QorHandle QorVoz3ListGetStdList(uint32_t number) {
  // The second lambda turns the int64 value that gate hands it into a handle.
  return gate<QorHandle>(
      OP_ListGetStdList, [&] { return list_handle(number); },
      [](int64_t v) { return static_cast<QorHandle>(v); }, number);
}

int QorVoz3ListGetAll(const char **text, uint32_t *value, uint32_t index, QorHandle list) {
  // 1 for an entry at index, 0 past the end or for an unknown list.
  auto work = [&]() -> int { return list_entry(list, index, text, value) ? 1 : 0; };
  // A faulted non-zero result still leaves defined outputs: the entry, or an injected text.
  auto fault = [&](int64_t v) -> int {
    // work() writes the real entry when one exists; only when none exists are the outputs filled
    // with an injected text and a zero value.
    if (v != 0 && !work()) {
      if (text) *text = inject_text(v);
      if (value) *value = 0;
    }
    return static_cast<int>(v);
  };
  return gate<int>(OP_ListGetAll, work, fault, text, value, index, list);
}

const char *QorVoz3ListGetString(uint32_t value, QorHandle list) {
  return gate<const char *>(
      OP_ListGetString, [&] { return list_text(list, value); }, inject_text, value, list);
}

}  // extern "C"
