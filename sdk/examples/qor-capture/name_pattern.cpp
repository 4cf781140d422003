// name_pattern.cpp: file names from a printf-style frame-number pattern, and the format a name asks for.
#include "name_pattern.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// Two digits keep widths at 99 or below.
constexpr int MAX_WIDTH_DIGITS = 2;

struct ExtensionEntry {
  const char *extension;
  ImageFormat format;
};

// "raw" and "bin" both give raw bytes. Each entry is compared without case against the text after
// the last dot.
const ExtensionEntry EXTENSIONS[] = {
    {"png", FORMAT_PNG}, {"pgm", FORMAT_PGM}, {"ppm", FORMAT_PPM},
    {"bmp", FORMAT_BMP}, {"raw", FORMAT_RAW}, {"bin", FORMAT_RAW},
};

// Length of the conversion starting at text (just after '%'), 0 when it is not one we take.
size_t Conversion_Length(const char *text) {
  // The flags '0' and '-' may come in any order and any number. After "%", the text "05d" gives 3,
  // and "123d" gives 0 at its third digit.
  size_t i = 0;
  while (text[i] == '0' || text[i] == '-') ++i;
  int digits = 0;
  while (std::isdigit(static_cast<unsigned char>(text[i]))) {
    ++i;
    if (++digits > MAX_WIDTH_DIGITS) return 0;
  }
  if (text[i] == 'd' || text[i] == 'i' || text[i] == 'u') return i + 1;
  return 0;
}

// The number as the conversion of length characters at conversion writes it: zero-padded or
// left-aligned to its width. Written by hand: a format taken from the user is no printf format.
bool Number_Text(const char *conversion, size_t length, uint32_t n, char *out, size_t size,
                 size_t *outLength) {
  bool zero = false, left = false;
  size_t i = 0;
  for (; conversion[i] == '0' || conversion[i] == '-'; ++i) {
    if (conversion[i] == '0') zero = true;
    else left = true;
  }
  size_t width = 0;
  // The width is the digits between the flags and the letter, and length includes the letter,
  // hence i + 1 < length. For "-12u" the width is 12.
  for (; i + 1 < length; ++i) width = width * 10 + static_cast<size_t>(conversion[i] - '0');
  char digits[12];
  size_t count = 0;
  // Digits are gathered least significant first, and the do-while makes 0 give "0". The ten digits
  // of a uint32_t fit in 12.
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  // For n = 7, "03d" pads to "007" and "-3d" gives "7  ". When both flags stand, '-' wins and the
  // padding is spaces.
  const size_t total = width > count ? width : count;
  // At least one byte of out must stay unused; in Pattern_Format, out is the 32-byte piece, so a
  // width of 32 or more fails here.
  if (total >= size) return false;
  const size_t pad = total - count;
  size_t at = 0;
  if (!left)
    for (size_t k = 0; k < pad; ++k) out[at++] = zero ? '0' : ' ';
  for (size_t k = 0; k < count; ++k) out[at++] = digits[count - 1 - k];
  if (left)
    for (size_t k = 0; k < pad; ++k) out[at++] = ' ';
  *outLength = at;
  return true;
}

}  // namespace

// Walks the pattern once. "%%" is a literal percent sign and is skipped; a bad conversion or a
// second number fails with its reason.
bool Pattern_Check(const char *pattern, bool *hasNumber, const char **why) {
  *hasNumber = false;
  *why = "";
  if (!pattern || !*pattern) {
    *why = "the name pattern is empty";
    return false;
  }
  for (const char *p = pattern; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    const size_t length = Conversion_Length(p + 1);
    if (length == 0) {
      *why = "only one %d (flags 0 and -, width up to 99) may stand in a name pattern; write %% for a percent sign";
      return false;
    }
    if (*hasNumber) {
      *why = "a name pattern takes one frame number only";
      return false;
    }
    *hasNumber = true;
    // This leaves p on the conversion letter, and the loop's ++p steps past it.
    p += length;
  }
  return true;
}

// Runs the same scan as Pattern_Check, building each piece (one character or the number's text)
// and appending it while it and the terminator fit. For "f%03d.png" and n = 12 the name is
// "f012.png".
bool Pattern_Format(const char *pattern, uint32_t n, char *name, size_t size) {
  if (size == 0) return false;
  size_t out = 0;
  for (const char *p = pattern; *p; ++p) {
    char piece[32];
    const char *add = piece;
    size_t addLength = 1;
    if (*p == '%' && p[1] == '%') {
      piece[0] = '%';
      ++p;
    } else if (*p == '%') {
      const size_t length = Conversion_Length(p + 1);
      if (length == 0) return false;
      if (!Number_Text(p + 1, length, n, piece, sizeof piece, &addLength)) return false;
      p += length;
    } else {
      piece[0] = *p;
    }
    // The comparison uses >= so that a byte stays free for the terminator.
    if (out + addLength >= size) return false;
    std::memcpy(name + out, add, addLength);
    out += addLength;
  }
  name[out] = '\0';
  return true;
}

ImageFormat Format_From_Name(const char *name) {
  if (!name) return FORMAT_NONE;
  const char *slash = std::strrchr(name, '/');
  const char *base = slash ? slash + 1 : name;
  // Only the last path part is searched, so "dir.v2/frame" has no extension. A name starting with
  // its only dot, such as ".png", has none either.
  const char *dot = std::strrchr(base, '.');
  if (!dot || dot == base) return FORMAT_NONE;
  for (const ExtensionEntry &entry : EXTENSIONS) {
    if (strcasecmp(dot + 1, entry.extension) == 0) return entry.format;
  }
  return FORMAT_NONE;
}

const char *Format_Name(ImageFormat format) {
  static const char *const NAMES[] = {"none", "PNG", "PGM", "PPM", "BMP", "raw"};
  // The table is indexed by the enum's value; any value past raw gives "none".
  return format <= FORMAT_RAW ? NAMES[format] : "none";
}
