// json_text.h: JSON values appended to a text: strings escaped, invalid UTF-8 replaced.
#ifndef QOR_CAPTURE_JSON_TEXT_H
#define QOR_CAPTURE_JSON_TEXT_H

#include <cstdint>
#include <string>

// A JSON string of text (quotes included): quote, backslash and control characters escaped,
// valid UTF-8 kept as it is, each byte of an invalid sequence as U+FFFD. A null text is null.
void Json_String(std::string *out, const char *text);
void Json_Int(std::string *out, int64_t value);
void Json_Uint(std::string *out, uint64_t value);
// A finite number with up to three decimals.
void Json_Fixed(std::string *out, double value);

// "key": followed by the value the caller appends; first says whether a comma goes before.
void Json_Key(std::string *out, const char *key, bool *first);

#endif
