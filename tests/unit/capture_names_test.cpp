// capture_names_test.cpp: frame-number patterns, the names they give, and formats from extensions.
#include "name_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One pattern case: whether Pattern_Check accepts the pattern, whether it reports a frame-number
// conversion, and, for a valid pattern, the number to format and the name Pattern_Format must
// produce.
struct PatternCase {
  const char *pattern;
  bool valid;
  bool hasNumber;
  uint32_t n;
  const char *name;  // for a valid pattern
};

// Accepted conversions are d, u and i, with an optional "-" or "0" flag and a width up to 99. "%%"
// is a literal percent sign. With "-", "%-05d" pads with spaces on the right. A width only pads
// and never cuts: 123456 through "%04d" keeps all six digits. A pattern with no conversion is
// valid and gives the same name for every number.
const PatternCase PATTERNS[] = {
    {"frame-%04d.png", true, true, 7, "frame-0007.png"},
    {"frame-%04d.png", true, true, 123456, "frame-123456.png"},
    {"f%d.pgm", true, true, 4294967295u, "f4294967295.pgm"},
    {"f%u.pgm", true, true, 12, "f12.pgm"},
    {"f%i.pgm", true, true, 0, "f0.pgm"},
    {"f%5d|", true, true, 42, "f   42|"},
    {"f%-5d|", true, true, 42, "f42   |"},
    {"f%-05d|", true, true, 42, "f42   |"},
    {"100%%-%03d.png", true, true, 5, "100%-005.png"},
    {"still.png", true, false, 9, "still.png"},
    {"dir/%02d/x.raw", true, true, 3, "dir/03/x.raw"},
    {"f%d-%d.png", false, false, 0, nullptr},    // two numbers
    {"f%s.png", false, false, 0, nullptr},       // a text conversion would read garbage
    {"f%n.png", false, false, 0, nullptr},       // writes memory in printf
    {"f%ld.png", false, false, 0, nullptr},      // a length modifier
    {"f%100d.png", false, false, 0, nullptr},    // width beyond 99
    {"f%.3d.png", false, false, 0, nullptr},     // precision
    {"f%", false, false, 0, nullptr},            // cut at the end
    {"", false, false, 0, nullptr},
};

// hasNumber starts true, so the "still.png" row shows that Pattern_Check clears it. why must be
// set whatever the outcome, and must be non-empty on a refusal.
TEST(CapturePattern, CheckAndFormatTable) {
  for (const PatternCase &c : PATTERNS) {
    SCOPED_TRACE(c.pattern);
    bool hasNumber = true;
    const char *why = nullptr;
    ASSERT_EQ(Pattern_Check(c.pattern, &hasNumber, &why), c.valid);
    ASSERT_NE(why, nullptr);
    if (!c.valid) {
      EXPECT_STRNE(why, "");
      continue;
    }
    EXPECT_EQ(hasNumber, c.hasNumber);
    char name[NAME_SIZE];
    // The name buffer is NAME_SIZE bytes, the same size for every row.
    ASSERT_TRUE(Pattern_Format(c.pattern, c.n, name, sizeof name));
    EXPECT_STREQ(name, c.name);
  }
}

// Pattern_Format returns false rather than truncating when the name and its terminator do not fit.
// "f0001.xy" would need 9 bytes and "f123456789" 11, both over 8; a pattern of NAME_SIZE letters
// needs NAME_SIZE + 1.
TEST(CapturePattern, NameThatDoesNotFitIsRefusedNotCut) {
  char name[8];
  EXPECT_TRUE(Pattern_Format("f%03d.x", 1, name, sizeof name));  // 7 characters and the end
  EXPECT_STREQ(name, "f001.x");
  EXPECT_FALSE(Pattern_Format("f%04d.xy", 1, name, sizeof name));
  EXPECT_FALSE(Pattern_Format("f%d", 123456789, name, sizeof name));
  const std::string longName(NAME_SIZE, 'a');
  char big[NAME_SIZE];
  EXPECT_FALSE(Pattern_Format(longName.c_str(), 0, big, sizeof big));
}

// The extension is matched without regard to case and only in the last path component. A component
// that is only an extension (".png", "dir/.png") has no format, and a trailing dot gives none.
// Both ".raw" and ".bin" give FORMAT_RAW.
TEST(CaptureFormat, FromExtensionTable) {
  const struct {
    const char *name;
    ImageFormat format;
  } cases[] = {
      {"a.png", FORMAT_PNG},    {"A.PNG", FORMAT_PNG},          {"x/y.Pgm", FORMAT_PGM},
      {"f%04d.ppm", FORMAT_PPM}, {"f.bmp", FORMAT_BMP},         {"f.raw", FORMAT_RAW},
      {"f.bin", FORMAT_RAW},    {"f.png.gz", FORMAT_NONE},      {"f.jpg", FORMAT_NONE},
      {"png", FORMAT_NONE},     {".png", FORMAT_NONE},          {"dir.png/frame", FORMAT_NONE},
      {"dir/.png", FORMAT_NONE}, {"f.", FORMAT_NONE},
  };
  for (const auto &c : cases) EXPECT_EQ(Format_From_Name(c.name), c.format) << c.name;
}

}  // namespace
