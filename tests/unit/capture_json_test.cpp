// capture_json_test.cpp: JSON strings: escapes, UTF-8 kept, invalid bytes replaced; numbers.
#include "json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One escape case: a label for failure output, the raw C string given to Json_String, and the
// exact JSON text expected, quotes included.
struct EscapeCase {
  const char *what;
  const char *text;
  const char *json;
};

const EscapeCase ESCAPES[] = {
    {"plain", "SimMono8", "\"SimMono8\""},
    {"empty", "", "\"\""},
    {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\""},
    {"short escapes", "\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
    {"other controls", "\x01\x0b\x1f\x7f", "\"\\u0001\\u000b\\u001f\\u007f\""},
    {"slash stays", "a/b", "\"a/b\""},
    {"two-byte UTF-8", "\xc2\xb0" "C", "\"\xc2\xb0" "C\""},
    {"three-byte UTF-8", "\xe2\x82\xac", "\"\xe2\x82\xac\""},
    {"four-byte UTF-8", "\xf0\x9f\x93\xb7", "\"\xf0\x9f\x93\xb7\""},
    {"lone continuation byte", "a\x80z", "\"a\\ufffdz\""},
    {"Latin-1 byte", "caf\xe9", "\"caf\\ufffd\""},
    {"overlong slash", "\xc0\xaf", "\"\\ufffd\\ufffd\""},
    {"overlong three bytes", "\xe0\x80\xaf", "\"\\ufffd\\ufffd\\ufffd\""},
    {"surrogate", "\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},
    {"cut at the end", "ab\xe2\x82", "\"ab\\ufffd\\ufffd\""},
    {"cut before a quote", "\xe2\"", "\"\\ufffd\\\"\""},
};

TEST(CaptureJson, StringEscapeTable) {
  for (const EscapeCase &c : ESCAPES) {
    std::string out;
    Json_String(&out, c.text);
    EXPECT_EQ(out, c.json) << c.what;
  }
  std::string out;
  // A null pointer writes the bare JSON literal null, not an empty string.
  Json_String(&out, nullptr);
  EXPECT_EQ(out, "null");
}

// Json_Key writes the separator from the first flag: nothing before "a" and ", " before each later
// key, then the quoted key and ": ". Json_Fixed rounds to three decimals, so 12.3456 gives 12.346,
// and it writes infinity as 0.000.
TEST(CaptureJson, NumbersAndKeys) {
  std::string out = "{";
  bool first = true;
  Json_Key(&out, "a", &first);
  Json_Int(&out, -2147483648ll);
  Json_Key(&out, "b", &first);
  Json_Uint(&out, 18446744073709551615ull);
  Json_Key(&out, "c", &first);
  Json_Fixed(&out, 12.3456);
  Json_Key(&out, "d", &first);
  Json_Fixed(&out, 1.0 / 0.0);  // no "inf" in JSON
  out += "}";
  EXPECT_EQ(out, "{\"a\": -2147483648, \"b\": 18446744073709551615, \"c\": 12.346, \"d\": 0.000}");
}

}  // namespace
