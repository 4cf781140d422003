// json_text.cpp: JSON values appended to a text: strings escaped, invalid UTF-8 replaced.
#include "json_text.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace {

const char *const REPLACEMENT = "\\ufffd";

// Length of the valid UTF-8 sequence at p (1 to 4), 0 when the bytes there are not one:
// no overlong forms, no surrogates, nothing above U+10FFFF.
int Sequence_Length(const unsigned char *p) {
  const unsigned char c = p[0];
  auto cont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return cont(p[1]) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
    const unsigned char high = c == 0xED ? 0x9F : 0xBF;
    return p[1] >= low && p[1] <= high && cont(p[2]) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
    return p[1] >= low && p[1] <= high && cont(p[2]) && cont(p[3]) ? 4 : 0;
  }
  return 0;
}

}  // namespace

void Json_String(std::string *out, const char *text) {
  if (!text) {
    out->append("null");
    return;
  }
  out->push_back('"');
  const unsigned char *p = reinterpret_cast<const unsigned char *>(text);
  while (*p) {
    const unsigned char c = *p;
    if (c == '"' || c == '\\') {
      out->push_back('\\');
      out->push_back(static_cast<char>(c));
      ++p;
    } else if (c < 0x20 || c == 0x7F) {
      static const char SHORT[] = "btnvfr";
      if (c >= '\b' && c <= '\r' && c != '\v') {
        out->push_back('\\');
        out->push_back(SHORT[c - '\b']);
      } else {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
        out->append(escaped);
      }
      ++p;
    } else {
      // A terminator inside a cut sequence stops the check there: the bytes before it are
      // invalid and replaced, the terminator ends the text.
      const int length = Sequence_Length(p);
      if (length == 0) {
        out->append(REPLACEMENT);
        ++p;
      } else {
        out->append(reinterpret_cast<const char *>(p), static_cast<size_t>(length));
        p += length;
      }
    }
  }
  out->push_back('"');
}

void Json_Int(std::string *out, int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%" PRId64, value);
  out->append(text);
}

void Json_Uint(std::string *out, uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%" PRIu64, value);
  out->append(text);
}

void Json_Fixed(std::string *out, double value) {
  if (!std::isfinite(value)) value = 0;
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", value);
  out->append(text);
}

void Json_Key(std::string *out, const char *key, bool *first) {
  if (!*first) out->append(", ");
  *first = false;
  Json_String(out, key);
  out->append(": ");
}
