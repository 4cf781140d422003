// name_pattern.h: file names from a printf-style frame-number pattern, and the format a name asks for.
#ifndef QOR_CAPTURE_NAME_PATTERN_H
#define QOR_CAPTURE_NAME_PATTERN_H

#include <cstddef>
#include <cstdint>

enum ImageFormat : uint32_t {
  FORMAT_NONE = 0,  // extension not known
  FORMAT_PNG = 1,
  FORMAT_PGM = 2,
  FORMAT_PPM = 3,
  FORMAT_BMP = 4,
  FORMAT_RAW = 5,
};

constexpr size_t NAME_SIZE = 4096;

// True when pattern holds at most one frame-number conversion (%d, %i or %u with optional
// flags '0' and '-' and a width of at most 2 digits), '%%' being a plain percent sign.
// hasNumber tells whether the conversion is there. On false, why is a short reason.
bool Pattern_Check(const char *pattern, bool *hasNumber, const char **why);

// The name of frame n from a checked pattern; false when it does not fit in size bytes.
bool Pattern_Format(const char *pattern, uint32_t n, char *name, size_t size);

// The format of a file name's extension (case-insensitive); FORMAT_NONE when unknown.
ImageFormat Format_From_Name(const char *name);

const char *Format_Name(ImageFormat format);

#endif
