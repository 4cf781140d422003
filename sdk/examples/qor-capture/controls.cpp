// controls.cpp: a system's options and control interfaces found by name, read whole, and set from text.
#include "controls.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "capture_args.h"
#include "json_text.h"
#include "library_report.h"

namespace {

// Ties a command word given on the command line to the code the library runs it by, for one
// control interface type; a word only applies to controls of that type.
struct CommandName {
  uint32_t type;
  const char *name;
  uint32_t code;
};

// The only commands known; Is_Command_Type must name the same interface types, or a command
// control would be probed as a value instead. The listings and Set_Command show and accept exactly
// the rows whose type matches the control.
const CommandName COMMANDS[] = {
    {QORLIB3_CINTERFACE_INPUT_CONTROL, "start", QORLIB3_CMD_INPUT_START},
    {QORLIB3_CINTERFACE_INPUT_CONTROL, "stop", QORLIB3_CMD_INPUT_STOP},
    {QORLIB3_CINTERFACE_INPUT_CONTROL, "trigger", QORLIB3_CMD_INPUT_TRIGGER},
    {QORLIB3_CINTERFACE_TRANSFER_CONTROL, "restart", QORLIB3_CMD_TRANSFER_RESTART},
};

// Indexed by a view's kind, so its order follows the KIND_ values: unknown, enumeration, scalar,
// rectangle, info, command.
const char *const KIND_NAMES[] = {"unknown", "enumeration", "scalar", "rectangle", "info",
                                  "command"};

// May give null when the list has no name for the value; every caller prints "?" or passes the
// null on.
const char *Text_Of(uint32_t value, uint32_t list) {
  return QorVoz3ListGetString(value, QorVoz3ListGetStdList(list));
}

// Unit 0 prints as nothing so that "5" and not "5 ?" is shown; a unit code the list cannot name
// prints as "?".
const char *Unit_Text(uint32_t unit) {
  if (unit == 0) return "";  // the native unit of a scalar without units
  const char *text = Text_Of(unit, QORLIB3_STDLIST_UNIT);
  return text ? text : "?";
}

// Command controls hold no value; Control_Read checks this first and reads nothing for them.
bool Is_Command_Type(uint32_t type) {
  return type == QORLIB3_CINTERFACE_INPUT_CONTROL || type == QORLIB3_CINTERFACE_TRANSFER_CONTROL;
}

// The type of the entry named name in a standard list; false when the list has none.
bool Type_In_List(uint32_t listNumber, const char *name, size_t length, uint32_t *type) {
  // name need not end at length: Set_One passes the name part of "NAME[K]=VALUE" with its length.
  const QorHandle list = QorVoz3ListGetStdList(listNumber);
  const char *text = nullptr;
  uint32_t value = 0;
  // ListGetAll returning 0 ends the list.
  for (uint32_t i = 0; QorVoz3ListGetAll(&text, &value, i, list); ++i) {
    // Comparing lengths first keeps a prefix from matching: "Gain" does not match an entry
    // "GainMode".
    if (text && std::strlen(text) == length && std::strncmp(text, name, length) == 0) {
      *type = value;
      return true;
    }
  }
  return false;
}

// True on success; the first failure's message is kept for the listing.
bool Noted(ControlView *v, int status) {
  // Library statuses of 0 or below are success.
  if (status <= 0) return true;
  // Only the first failure's message is kept, so later calls on the same view cannot hide the
  // cause; this needs problem to start empty, as it does in a zeroed view.
  if (v->problem[0] == '\0') Library_Message(v->problem, sizeof v->problem);
  return false;
}

// Collects the entries by stepping the control itself, so the control's value changes while this
// runs and comes back only when a full round is made.
void Read_Enum(ControlView *v) {
  v->read = Noted(v, QorVoz3OptionGetEnumVal(v->handle, &v->enumValue, &g_error));
  v->entries[0] = v->enumValue;
  v->entryCount = 1;
  // Stepping round the enumeration is the library's only way to show its entries; a refused
  // step leaves the list at what was seen, and the value where the step left it is read again.
  for (uint32_t i = 1; i <= MAX_ENTRIES; ++i) {
    uint32_t value = 0;
    if (!Noted(v, QorVoz3OptionSetNextEnumVal(v->handle, 0, &g_error)) ||
        !Noted(v, QorVoz3OptionGetEnumVal(v->handle, &value, &g_error))) {
      // Not back where it began: the listing shows where the steps left it.
      v->read = QorVoz3OptionGetEnumVal(v->handle, &v->enumValue, &g_error) <= 0;
      return;
    }
    if (value == v->enumValue) return;
    // Once MAX_ENTRIES are held, later entries seen are dropped while the stepping goes on looking
    // for the start value.
    if (v->entryCount < MAX_ENTRIES) v->entries[v->entryCount++] = value;
  }
}

// Entries in code order, whichever entry was current when the stepping began.
void Sort_Entries(ControlView *v) {
  // Insertion sort by code, ascending: 5, 7, 2 becomes 2, 5, 7. enumValue is not touched, and
  // Set_Enum steps from it in the library's own order, not this one.
  for (uint32_t i = 1; i < v->entryCount; ++i) {
    const uint32_t value = v->entries[i];
    uint32_t j = i;
    for (; j > 0 && v->entries[j - 1] > value; --j) v->entries[j] = v->entries[j - 1];
    v->entries[j] = value;
  }
}

void Read_Unit(ControlView *v, uint32_t unit) {
  // The caller keeps unitCount below MAX_UNITS before each call.
  ScalarUnit &u = v->units[v->unitCount++];
  u.unit = unit;
  // A unit counts as read only when both its value and its range came back; the range is not asked
  // for after a failed value.
  u.read = Noted(v, QorVoz3OptionGetScalar(v->handle, &u.value, unit, &g_error)) &&
           Noted(v, QorVoz3OptionGetScalarRange(v->handle, &u.low, &u.high, unit, &g_error));
}

// Every unit in the order the library steps through them; a scalar without units in its native
// unit (0) alone.
void Read_Scalar(ControlView *v, bool unitless) {
  v->unitCount = 0;
  if (unitless) {
    Read_Unit(v, 0);
  } else {
    uint32_t unit = 0;
    while (v->unitCount < MAX_UNITS) {
      // Each call gives the library's next unit; the first unit seen is whichever the library
      // starts from.
      if (!Noted(v, QorVoz3OptionNextScalarUnit(v->handle, &unit, &g_error))) break;
      // Back at the first unit means the round is done; a failure or MAX_UNITS units also end it.
      if (v->unitCount > 0 && unit == v->units[0].unit) break;
      Read_Unit(v, unit);
    }
  }
  // The scalar is readable when its first unit is, since that unit's value is the one shown as
  // current.
  v->read = v->unitCount > 0 && v->units[0].read;
}

void Text_Line(const ControlView &v, std::string *out) {
  // Instance 0 is shown by name alone and others as NAME[K], the same form Split_Setting takes on
  // the command line.
  char name[160];
  if (v.instance == 0) std::snprintf(name, sizeof name, "%s", v.name ? v.name : "?");
  else std::snprintf(name, sizeof name, "%s[%u]", v.name ? v.name : "?", v.instance);
  char text[256];
  // Names and kinds are padded to 20 and 12 columns so the values line up; snprintf cuts any
  // longer line at the buffer's size.
  std::snprintf(text, sizeof text, "%-20s %-12s ", name, KIND_NAMES[v.kind]);
  out->append(text);
  // Commands never set read, so they are kept out of the unreadable case.
  if (!v.read && v.kind != KIND_COMMAND) {
    out->append("(value not readable");
    if (v.problem[0]) out->append(": ").append(v.problem);
    out->append(")\n");
    return;
  }
  switch (v.kind) {
    case KIND_ENUM: {
      const char *current = Text_Of(v.enumValue, QORLIB3_STDLIST_ENUMERATION);
      std::snprintf(text, sizeof text, "%s  (", current ? current : "?");
      out->append(text);
      for (uint32_t i = 0; i < v.entryCount; ++i) {
        const char *entry = Text_Of(v.entries[i], QORLIB3_STDLIST_ENUMERATION);
        // Each entry's hex code is shown beside its name; Set_Enum accepts that code (0x form
        // included) when no name matches.
        std::snprintf(text, sizeof text, "%s%s 0x%x", i ? ", " : "", entry ? entry : "?",
                      v.entries[i]);
        out->append(text);
      }
      out->append(")");
      break;
    }
    case KIND_SCALAR:
      // The first unit's value is the current value; the ranges follow for every unit read, joined
      // by "; ".
      std::snprintf(text, sizeof text, "%" PRId32 "%s%s  (", v.units[0].value,
                    v.units[0].unit ? " " : "", Unit_Text(v.units[0].unit));
      out->append(text);
      for (uint32_t i = 0; i < v.unitCount; ++i) {
        std::snprintf(text, sizeof text, "%s%" PRId32 "..%" PRId32 "%s%s", i ? "; " : "",
                      v.units[i].low, v.units[i].high, v.units[i].unit ? " " : "",
                      Unit_Text(v.units[i].unit));
        out->append(text);
      }
      out->append(")");
      break;
    case KIND_RECT:
      std::snprintf(text, sizeof text, "%u,%u,%u,%u  (x,y,w,h)", v.rect[0], v.rect[1], v.rect[2],
                    v.rect[3]);
      out->append(text);
      break;
    case KIND_INFO:
      std::snprintf(text, sizeof text, "%" PRId32 " %s", v.infoValue, Unit_Text(v.infoUnit));
      out->append(text);
      break;
    case KIND_COMMAND: {
      bool first = true;
      for (const CommandName &c : COMMANDS) {
        if (c.type != v.type) continue;
        out->append(first ? "" : ", ");
        out->append(c.name);
        first = false;
      }
      break;
    }
    default:
      out->append("-");
      break;
  }
  // A read that failed after the value was read (an enumeration's entries, a unit) is told.
  if (v.problem[0]) out->append("  (library: ").append(v.problem).append(")");
  out->append("\n");
}

void Json_Object(const ControlView &v, std::string *out) {
  // The outer object and each nested object keep their own first flag, handed to Json_Key with
  // every key.
  bool first = true;
  out->append("{");
  Json_Key(out, "name", &first);
  Json_String(out, v.name);
  Json_Key(out, "instance", &first);
  Json_Uint(out, v.instance);
  Json_Key(out, "type", &first);
  Json_Uint(out, v.type);
  Json_Key(out, "kind", &first);
  Json_String(out, KIND_NAMES[v.kind]);
  Json_Key(out, "option", &first);
  out->append(v.option ? "true" : "false");
  // As in the text line, commands carry no readable flag since they have no value.
  if (v.kind != KIND_COMMAND) {
    Json_Key(out, "readable", &first);
    out->append(v.read ? "true" : "false");
  }
  if (v.problem[0]) {
    Json_Key(out, "problem", &first);
    Json_String(out, v.problem);
  }
  switch (v.kind) {
    case KIND_ENUM:
      Json_Key(out, "value", &first);
      Json_String(out, Text_Of(v.enumValue, QORLIB3_STDLIST_ENUMERATION));
      Json_Key(out, "code", &first);
      Json_Uint(out, v.enumValue);
      Json_Key(out, "entries", &first);
      out->append("[");
      for (uint32_t i = 0; i < v.entryCount; ++i) {
        bool inner = true;
        out->append(i ? ", {" : "{");
        Json_Key(out, "name", &inner);
        Json_String(out, Text_Of(v.entries[i], QORLIB3_STDLIST_ENUMERATION));
        Json_Key(out, "code", &inner);
        Json_Uint(out, v.entries[i]);
        out->append("}");
      }
      out->append("]");
      break;
    case KIND_SCALAR:
      Json_Key(out, "value", &first);
      // With no unit read, units[0] is not touched: the value is 0 and no unit text is given.
      Json_Int(out, v.unitCount ? v.units[0].value : 0);
      Json_Key(out, "unit", &first);
      Json_String(out, v.unitCount ? Unit_Text(v.units[0].unit) : nullptr);
      Json_Key(out, "units", &first);
      out->append("[");
      for (uint32_t i = 0; i < v.unitCount; ++i) {
        bool inner = true;
        out->append(i ? ", {" : "{");
        Json_Key(out, "unit", &inner);
        Json_String(out, Unit_Text(v.units[i].unit));
        Json_Key(out, "code", &inner);
        Json_Uint(out, v.units[i].unit);
        Json_Key(out, "value", &inner);
        Json_Int(out, v.units[i].value);
        Json_Key(out, "min", &inner);
        Json_Int(out, v.units[i].low);
        Json_Key(out, "max", &inner);
        Json_Int(out, v.units[i].high);
        out->append("}");
      }
      out->append("]");
      break;
    case KIND_RECT: {
      static const char *const PARTS[] = {"x", "y", "w", "h"};
      Json_Key(out, "value", &first);
      out->append("{");
      bool inner = true;
      for (int i = 0; i < 4; ++i) {
        Json_Key(out, PARTS[i], &inner);
        Json_Uint(out, v.rect[i]);
      }
      out->append("}");
      break;
    }
    case KIND_INFO:
      Json_Key(out, "value", &first);
      Json_Int(out, v.infoValue);
      Json_Key(out, "unit", &first);
      // An unread info value has no unit to name, so null is passed instead of a unit text.
      Json_String(out, v.read ? Unit_Text(v.infoUnit) : nullptr);
      break;
    case KIND_COMMAND: {
      Json_Key(out, "commands", &first);
      out->append("[");
      bool none = true;
      for (const CommandName &c : COMMANDS) {
        if (c.type != v.type) continue;
        out->append(none ? "" : ", ");
        Json_String(out, c.name);
        none = false;
      }
      out->append("]");
      break;
    }
    default:
      break;
  }
  out->append("}");
}

// Every instance of every entry of a standard list that the system has.
bool Views_Of_List(QorHandle system, uint32_t listNumber, bool infos, bool json, std::string *out,
                   bool *firstObject) {
  // A list handle of 0 means the library gave no such list, which fails the whole listing.
  const QorHandle list = QorVoz3ListGetStdList(listNumber);
  if (list == 0) {
    std::fprintf(stderr, "qor-capture: the library gave no list %u\n", listNumber);
    return false;
  }
  uint32_t optionType = 0;
  for (uint32_t index = 0;; ++index) {
    ControlView view{};
    // view only holds the entry's name and type; each instance gets its own fresh view below.
    if (QorVoz3ListGetAll(&view.name, &view.type, index, list) == 0) break;
    // A control is marked as an option when its name is also in the option list; info values never
    // are.
    const bool option = !infos && view.name &&
                        Type_In_List(QORLIB3_STDLIST_OPTION, view.name, std::strlen(view.name),
                                     &optionType);
    for (uint32_t k = 0; k < MAX_INSTANCES; ++k) {
      ControlView v{};
      v.name = view.name;
      v.type = view.type;
      v.instance = k;
      v.option = option;
      // "Not present" ends the instances; another failure is shown where the control would be.
      if (QorVoz3SystemGetCInterface(system, v.type, k, &v.handle, &g_error) > 0) {
        if (g_error.code == QORLIB3_ERR_NOT_PRESENT) break;
        // Any other failure is kept as the view's problem, and k is moved to MAX_INSTANCES so this
        // view is the last one listed for the entry.
        Noted(&v, 1);
        v.kind = infos ? KIND_INFO : KIND_UNKNOWN;
        k = MAX_INSTANCES;
      } else if (infos) {
        v.kind = KIND_INFO;
        v.read = Noted(&v, QorVoz3GetInfoScalarVal(v.handle, &v.infoValue, &v.infoUnit, &g_error));
      } else {
        Control_Read(&v);
      }
      if (json) {
        // firstObject is shared by both calls of Controls_Print, so the comma goes before every
        // object except the very first of the whole listing.
        out->append(*firstObject ? "\n  " : ",\n  ");
        Json_Object(v, out);
      } else {
        Text_Line(v, out);
      }
      *firstObject = false;
    }
  }
  return true;
}

// "NAME[K]=VALUE" split: the name's length, the instance and the value.
bool Split_Setting(const char *arg, size_t *nameLength, uint32_t *instance, const char **value) {
  // arg begins with its dash; the name starts after it.
  const char *name = arg + 1;
  const char *equals = std::strchr(name, '=');
  // No '=' or an empty name fails.
  if (!equals || equals == name) return false;
  *value = equals + 1;
  *instance = 0;
  *nameLength = static_cast<size_t>(equals - name);
  // The search for '[' stays inside the name, so a bracket in the value is ignored.
  const char *open = static_cast<const char *>(std::memchr(name, '[', *nameLength));
  if (!open) return true;
  // The name must end in ']' with at least one character between the brackets: "-Gain[]=7" and
  // "-Gain[2]x=7" both fail.
  if (equals[-1] != ']' || open + 1 >= equals - 1) return false;
  uint32_t k = 0;
  for (const char *p = open + 1; p < equals - 1; ++p) {
    // k is checked before each digit is added, so a long digit run is refused before it can
    // overflow.
    if (!std::isdigit(static_cast<unsigned char>(*p)) || k >= MAX_INSTANCES) return false;
    k = k * 10 + static_cast<uint32_t>(*p - '0');
  }
  // Example: "-Gain[2]=7" gives instance 2, value "7" and a name length of 4 for "Gain".
  if (k >= MAX_INSTANCES) return false;
  *instance = k;
  *nameLength = static_cast<size_t>(open - name);
  return true;
}

// A whole number in 32 bits, then blanks, then an optional unit name.
bool Parse_Scalar(const char *text, int32_t *value, const char **unitName) {
  // The magnitude is checked against 2^31 after each digit, so the 64-bit sum cannot overflow
  // however many digits follow.
  const char *p = text;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  int64_t magnitude = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > 0x80000000ll) return false;
  }
  // A minus sign allows one more than a plus: "-2147483648" parses, "2147483648" does not.
  if (magnitude > (negative ? 0x80000000ll : 0x7fffffffll)) return false;
  *value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  while (*p == ' ') ++p;
  *unitName = p;
  // Only spaces are skipped; whatever is left, possibly nothing, is taken as the unit name and
  // compared as it stands, so "5ms" gives "ms" and "5 ms " gives "ms ".
  return true;
}

bool Parse_Unsigned(const char *text, uint32_t *value, const char **end) {
  // A leading digit is required, so a sign or a blank that strtoull would take is refused.
  if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  errno = 0;
  char *stop = nullptr;
  // Base 0: "0x1f" reads as 31 and "010" as 8; end is left at the first character not read, which
  // the callers check.
  const unsigned long long number = std::strtoull(text, &stop, 0);
  // errno catches numbers past the range of unsigned long long; the bound catches those past 32
  // bits.
  if (errno != 0 || number > UINT32_MAX) return false;
  *value = static_cast<uint32_t>(number);
  *end = stop;
  return true;
}

// Reports the library's last error for this setting and gives EXIT_LIBRARY, status 1.
int Refused(const char *arg) {
  char message[512];
  Library_Message(message, sizeof message);
  std::fprintf(stderr, "qor-capture: %s: the library refused it: %s\n", arg, message);
  return EXIT_LIBRARY;
}

int Set_Enum(ControlView *v, const char *arg, const char *value) {
  uint32_t target = 0;
  bool found = false;
  // A name match is tried first; only when none matches is value read as a code.
  for (uint32_t i = 0; i < v->entryCount && !found; ++i) {
    const char *text = Text_Of(v->entries[i], QORLIB3_STDLIST_ENUMERATION);
    if (text && std::strcmp(text, value) == 0) {
      target = v->entries[i];
      found = true;
    }
  }
  const char *end = nullptr;
  uint32_t code = 0;
  if (!found && Parse_Unsigned(value, &code, &end) && *end == '\0') {
    // target follows code on each pass, but found is set only when code is one of the entries.
    for (uint32_t i = 0; i < v->entryCount && !found; ++i) {
      found = v->entries[i] == code;
      target = code;
    }
  }
  if (!found) {
    std::string names;
    for (uint32_t i = 0; i < v->entryCount; ++i) {
      const char *text = Text_Of(v->entries[i], QORLIB3_STDLIST_ENUMERATION);
      names += (i ? ", " : "");
      names += text ? text : "?";
    }
    std::fprintf(stderr, "qor-capture: %s: \"%s\" is not an entry of %s (%s)\n", arg, value,
                 v->name, names.c_str());
    return EXIT_USAGE;
  }
  uint32_t current = v->enumValue;
  // Steps in the library's order from the current value: entries 2, 5, 7 stepping 5, 7, 2 with
  // target 2 take two steps. MAX_ENTRIES plus one steps is the most made.
  for (uint32_t step = 0; current != target && step <= MAX_ENTRIES; ++step) {
    if (QorVoz3OptionSetNextEnumVal(v->handle, 0, &g_error) > 0 ||
        QorVoz3OptionGetEnumVal(v->handle, &current, &g_error) > 0)
      return Refused(arg);
  }
  // The steps ran out without reaching the target.
  if (current != target) {
    std::fprintf(stderr, "qor-capture: %s: the library did not reach the entry\n", arg);
    return EXIT_LIBRARY;
  }
  return EXIT_OK;
}

int Set_Scalar(ControlView *v, const char *arg, const char *value) {
  int32_t number = 0;
  const char *unitName = nullptr;
  std::string units;
  // The unit names are gathered first so both kinds of error message can list them.
  for (uint32_t i = 0; i < v->unitCount; ++i) {
    units += (i ? ", " : "");
    units += Unit_Text(v->units[i].unit);
  }
  if (!Parse_Scalar(value, &number, &unitName)) {
    std::fprintf(stderr,
                 "qor-capture: %s: \"%s\" is not a whole number with an optional unit (%s)\n",
                 arg, value, units.c_str());
    return EXIT_USAGE;
  }
  // No unit name means unit 0.
  uint32_t unit = 0;  // the native unit
  if (*unitName) {
    bool found = false;
    for (uint32_t i = 0; i < v->unitCount && !found; ++i) {
      found = std::strcmp(Unit_Text(v->units[i].unit), unitName) == 0;
      // The loop stops right after a match, so unit is left at the unit that matched.
      unit = v->units[i].unit;
    }
    if (!found) {
      std::fprintf(stderr, "qor-capture: %s: %s has no unit \"%s\" (%s)\n", arg, v->name,
                   unitName, units.c_str());
      return EXIT_USAGE;
    }
  }
  // The library checks the range itself; a refused number is a library error, not a usage error.
  if (QorVoz3OptionSetScalar(v->handle, number, unit, &g_error) > 0) return Refused(arg);
  return EXIT_OK;
}

int Set_Rect(ControlView *v, const char *arg, const char *value) {
  uint32_t want[4] = {0, 0, 0, 0};
  const char *p = value;
  for (int i = 0; i < 4; ++i) {
    const char *end = nullptr;
    // Each part must be a number below 2^31 followed by a comma, the last by the end of the text.
    if (!Parse_Unsigned(p, &want[i], &end) || want[i] > 0x7fffffffu ||
        *end != (i < 3 ? ',' : '\0')) {
      std::fprintf(stderr, "qor-capture: %s: \"%s\" is not X,Y,W,H\n", arg, value);
      return EXIT_USAGE;
    }
    // Steps past the comma for the next part.
    p = end + 1;
  }
  uint32_t r[4] = {0, 0, 0, 0};
  if (QorVoz3OptionGetRect(v->handle, &r[0], &r[1], &r[2], &r[3], &g_error) > 0)
    return Refused(arg);
  // The library moves a rectangle by differences only; what it keeps is read back.
  int32_t d[4];
  // Example: current 0,0,640,480 and wanted 10,10,320,240 give differences 10,10,-320,-240. Both
  // sides are below 2^31, so each difference fits in 32 bits.
  for (int i = 0; i < 4; ++i)
    d[i] = static_cast<int32_t>(static_cast<int64_t>(want[i]) - static_cast<int64_t>(r[i] & 0x7fffffffu));
  if (QorVoz3OptionRelRect(v->handle, d[0], d[1], d[2], d[3], &g_error) > 0 ||
      QorVoz3OptionGetRect(v->handle, &r[0], &r[1], &r[2], &r[3], &g_error) > 0)
    return Refused(arg);
  // The library may adjust or clamp the move; anything other than exactly the wanted rectangle is
  // reported with what it made.
  if (std::memcmp(r, want, sizeof r) != 0) {
    std::fprintf(stderr, "qor-capture: %s: the library refused it: it made the rectangle %u,%u,%u,%u\n",
                 arg, r[0], r[1], r[2], r[3]);
    return EXIT_LIBRARY;
  }
  return EXIT_OK;
}

int Set_Command(ControlView *v, const char *arg, const char *value) {
  std::string names;
  // names gathers the commands of this type for the error message; a match returns before the list
  // is finished.
  for (const CommandName &c : COMMANDS) {
    if (c.type != v->type) continue;
    if (std::strcmp(c.name, value) == 0) {
      if (QorVoz3CallCInterface_0(v->handle, c.code, &g_error) > 0) return Refused(arg);
      return EXIT_OK;
    }
    names += names.empty() ? "" : ", ";
    names += c.name;
  }
  std::fprintf(stderr, "qor-capture: %s: \"%s\" is not a command of %s (%s)\n", arg, value,
               v->name, names.c_str());
  return EXIT_USAGE;
}

// Finds the setting's control by name, reads its kind and value, then hands it to the setter for
// that kind. done is set once a handle for the control was got, so that Settings_Apply does not
// handle it again.
int Set_One(QorHandle system, uint32_t systemId, const char *arg, bool beforeInit, bool *done) {
  size_t length = 0;
  uint32_t instance = 0;
  const char *value = nullptr;
  if (!Split_Setting(arg, &length, &instance, &value)) {
    std::fprintf(stderr, "qor-capture: %s: not -NAME=VALUE or -NAME[K]=VALUE (K below %u)\n",
                 arg, MAX_INSTANCES);
    return EXIT_USAGE;
  }
  const char *name = arg + 1;
  ControlView v{};
  v.instance = instance;
  uint32_t type = 0;
  // The option list is searched first, then the interface list, then the info list; an option
  // counts as an interface too.
  const bool isOption = Type_In_List(QORLIB3_STDLIST_OPTION, name, length, &type);
  const bool isInterface = isOption || Type_In_List(QORLIB3_STDLIST_INTERFACE, name, length, &type);
  const bool isInfo = !isInterface && Type_In_List(QORLIB3_STDLIST_INFO, name, length, &type);
  if (!isInterface && !isInfo) {
    std::fprintf(stderr,
                 "qor-capture: %s: the library knows no option or control named \"%.*s\" "
                 "(qor-capture s%u --controls lists them)\n",
                 arg, static_cast<int>(length), name, systemId);
    return EXIT_USAGE;
  }
  v.type = type;
  // Before initialisation a non-option, or an option the system does not give, returns EXIT_OK
  // with done left false, so the next pass after initialisation handles it.
  if (beforeInit) {
    // Only options are set before initialisation; the rest waits until after it.
    if (!isOption ||
        QorVoz3SystemGetOptionCInterface(system, type, instance, &v.handle, &g_error) > 0)
      return EXIT_OK;
  } else if (QorVoz3SystemGetCInterface(system, type, instance, &v.handle, &g_error) > 0) {
    // After initialisation a missing control or instance is a usage error.
    char message[512];
    Library_Message(message, sizeof message);
    std::fprintf(stderr, "qor-capture: %s: system %u has no \"%.*s\" instance %u: %s\n", arg,
                 systemId, static_cast<int>(length), name, instance, message);
    return EXIT_USAGE;
  }
  *done = true;
  // Info values are marked done and refused with a usage error.
  if (isInfo) {
    std::fprintf(stderr, "qor-capture: %s: %.*s is an info value and cannot be set\n", arg,
                 static_cast<int>(length), name);
    return EXIT_USAGE;
  }
  char nameText[128];
  // Copies just the name, without [K] or the value, for the messages; names past 127 characters
  // are cut.
  std::snprintf(nameText, sizeof nameText, "%.*s", static_cast<int>(length), name);
  v.name = nameText;
  // Reading the control first gives its kind, its enumeration entries and its units, which the
  // setters match the value against.
  Control_Read(&v);
  switch (v.kind) {
    case KIND_ENUM: return Set_Enum(&v, arg, value);
    case KIND_SCALAR: return Set_Scalar(&v, arg, value);
    case KIND_RECT: return Set_Rect(&v, arg, value);
    case KIND_COMMAND: return Set_Command(&v, arg, value);
    default:
      std::fprintf(stderr, "qor-capture: %s: %s is of no kind that can be set\n", arg, nameText);
      return EXIT_USAGE;
  }
}

}  // namespace

// Finds a control's kind by trying each kind's read in turn, enumeration, scalar with units,
// scalar without units, rectangle, moving on only when the library answers that it is the wrong
// kind. Any other error is kept as the problem and the kind stays unknown; an enumeration's value
// is stepped round while its entries are read.
void Control_Read(ControlView *v) {
  v->kind = KIND_UNKNOWN;
  v->read = false;
  if (Is_Command_Type(v->type)) {
    v->kind = KIND_COMMAND;
    return;
  }
  uint32_t value = 0;
  int status = QorVoz3OptionGetEnumVal(v->handle, &value, &g_error);
  if (status <= 0) {
    v->kind = KIND_ENUM;
    Read_Enum(v);
    Sort_Entries(v);
    return;
  }
  // Any error other than the wrong kind ends the probing here.
  if (g_error.code != QORLIB3_ERR_WRONG_KIND) {
    Noted(v, status);
    return;
  }
  uint32_t unit = 0;
  status = QorVoz3OptionNextScalarUnit(v->handle, &unit, &g_error);
  if (status > 0 && g_error.code != QORLIB3_ERR_WRONG_KIND) {
    Noted(v, status);
    return;
  }
  int32_t scalar = 0;
  // Unitless: the library refuses units as the wrong kind, yet a read in unit 0 works.
  const bool unitless = status > 0 && g_error.code == QORLIB3_ERR_WRONG_KIND &&
                        QorVoz3OptionGetScalar(v->handle, &scalar, 0, &g_error) <= 0;
  if (status <= 0 || unitless) {
    v->kind = KIND_SCALAR;
    Read_Scalar(v, unitless);
    return;
  }
  // The rectangle is read straight into the view, so the values are there when this succeeds.
  status = QorVoz3OptionGetRect(v->handle, &v->rect[0], &v->rect[1], &v->rect[2], &v->rect[3],
                                &g_error);
  if (status <= 0) {
    v->kind = KIND_RECT;
    v->read = true;
  } else if (g_error.code != QORLIB3_ERR_WRONG_KIND) {
    Noted(v, status);
  }
}

// Builds the whole listing in memory and writes it only when both lists were read, so a failure
// prints nothing on standard output.
bool Controls_Print(QorHandle system, uint32_t systemId, bool json) {
  std::string out;
  bool first = true;
  if (json) {
    out.append("{\"system\": ");
    Json_Uint(&out, systemId);
    out.append(", \"controls\": [");
  }
  if (!Views_Of_List(system, QORLIB3_STDLIST_INTERFACE, false, json, &out, &first) ||
      !Views_Of_List(system, QORLIB3_STDLIST_INFO, true, json, &out, &first))
    return false;
  // With no object written, first is still true and the array closes without a blank line.
  if (json) out.append(first ? "]}\n" : "\n]}\n");
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  return true;
}

// done holds one flag per setting and carries over between calls, so a pass before initialisation
// and one after it each handle only what is left. The first failure returns its status at once,
// leaving later settings untried.
int Settings_Apply(QorHandle system, uint32_t systemId, const char *const *settings, int count,
                   bool beforeInit, bool *done) {
  for (int i = 0; i < count; ++i) {
    if (done[i]) continue;
    const int status = Set_One(system, systemId, settings[i], beforeInit, &done[i]);
    if (status != EXIT_OK) return status;
  }
  return EXIT_OK;
}

// True only when the info list knows the name and the system gives instance 0 of it; the capture
// loop looks up "FramesDropped" and "FrameCounter" this way.
bool Info_Find(QorHandle system, const char *name, QorHandle *handle) {
  uint32_t type = 0;
  return Type_In_List(QORLIB3_STDLIST_INFO, name, std::strlen(name), &type) &&
         QorVoz3SystemGetCInterface(system, type, 0, handle, &g_error) <= 0;
}

// The same lookup in the interface list, for a control such as "InputControl".
bool Control_Find(QorHandle system, const char *name, QorHandle *handle) {
  uint32_t type = 0;
  return Type_In_List(QORLIB3_STDLIST_INTERFACE, name, std::strlen(name), &type) &&
         QorVoz3SystemGetCInterface(system, type, 0, handle, &g_error) <= 0;
}
