// bmp_export.cpp: F2's save dialog and the BMP writer (8-bit grey or 24-bit files).
#include "bmp_export.h"

#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "file_replace.h"
#include "viewer.h"

namespace {

// Kept for the program's life so the next save starts where the last one went.
char savePath[BMP_SAVE_PATH_SIZE];

constexpr uint32_t FILE_HEADER_SIZE = 14;
constexpr uint32_t INFO_HEADER_SIZE = 40;
constexpr uint32_t COLOUR_TABLE_SIZE = 256 * 4;

// The reference way to gather a row: one getpixel per pixel. Used for bitmaps whose rows
// cannot be read directly (screen, video memory) and when no row buffer can be had.
void Write_Row_Pixels(PACKFILE *file, BITMAP *bitmap, int y, int bits, uint32_t padding) {
  const int depth = bitmap_color_depth(bitmap);
  for (int x = 0; x < bitmap->w; x++) {
    const int c = getpixel(bitmap, x, y);
    if (bits == 8) {
      pack_putc(c, file);
    } else {
      pack_putc(getb_depth(depth, c), file);
      pack_putc(getg_depth(depth, c), file);
      pack_putc(getr_depth(depth, c), file);
    }
  }
  for (uint32_t i = 0; i < padding; i++) pack_putc(0, file);
}

// Fills row (pixel bytes only) from the memory row of bitmap, giving the bytes that
// Write_Row_Pixels would write: a memory bitmap's getpixel reads these same words.
void Gather_Row(BITMAP *bitmap, int y, uint8_t *row) {
  const int w = bitmap->w;
  const uint8_t *src = bitmap->line[y];
  switch (bitmap_color_depth(bitmap)) {
    case 8:
      std::memcpy(row, src, static_cast<size_t>(w));
      break;
    case 15:
    case 16: {
      const bool is15 = bitmap_color_depth(bitmap) == 15;
      for (int x = 0; x < w; x++) {
        uint16_t c;
        std::memcpy(&c, src + 2 * x, 2);
        row[3 * x + 0] = static_cast<uint8_t>(is15 ? getb15(c) : getb16(c));
        row[3 * x + 1] = static_cast<uint8_t>(is15 ? getg15(c) : getg16(c));
        row[3 * x + 2] = static_cast<uint8_t>(is15 ? getr15(c) : getr16(c));
      }
      break;
    }
    case 24: {
      const int rs = _rgb_r_shift_24, gs = _rgb_g_shift_24, bs = _rgb_b_shift_24;
      if (rs == 16 && gs == 8 && bs == 0) {  // memory already holds blue, green, red
        std::memcpy(row, src, static_cast<size_t>(w) * 3);
        break;
      }
      for (int x = 0; x < w; x++) {
        const uint8_t *p = src + 3 * x;
        const uint32_t c = p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
        row[3 * x + 0] = static_cast<uint8_t>(c >> bs);
        row[3 * x + 1] = static_cast<uint8_t>(c >> gs);
        row[3 * x + 2] = static_cast<uint8_t>(c >> rs);
      }
      break;
    }
    default: {  // 32
      const int rs = _rgb_r_shift_32, gs = _rgb_g_shift_32, bs = _rgb_b_shift_32;
      for (int x = 0; x < w; x++) {
        uint32_t c;
        std::memcpy(&c, src + 4 * x, 4);
        row[3 * x + 0] = static_cast<uint8_t>(c >> bs);
        row[3 * x + 1] = static_cast<uint8_t>(c >> gs);
        row[3 * x + 2] = static_cast<uint8_t>(c >> rs);
      }
      break;
    }
  }
}

// The bytes go through Allegro's packfile calls over a plain C stream: the normal packfile
// copies byte by byte and would cost more than gathering the rows. The stream stays the
// caller's; the first failed write is kept, so the result says how this write went, whatever
// errno held before or came to hold after.
struct StreamSink {
  FILE *stream;
  int error;
};
void Note_Error(StreamSink *sink) {
  if (!sink->error) sink->error = errno ? errno : EIO;
}
int Stream_Close(void *) { return 0; }
int Stream_Getc(void *) { return EOF; }
int Stream_Ungetc(int, void *) { return EOF; }
long Stream_Read(void *, long, void *) { return 0; }
int Stream_Putc(int c, void *userdata) {
  StreamSink *sink = static_cast<StreamSink *>(userdata);
  const int result = std::fputc(c, sink->stream);
  if (result == EOF) Note_Error(sink);
  return result;
}
long Stream_Write(const void *p, long n, void *userdata) {
  StreamSink *sink = static_cast<StreamSink *>(userdata);
  const size_t written = std::fwrite(p, 1, static_cast<size_t>(n), sink->stream);
  if (written != static_cast<size_t>(n)) Note_Error(sink);
  return static_cast<long>(written);
}
int Stream_Seek(void *, int) { return -1; }
int Stream_Eof(void *userdata) { return std::feof(static_cast<StreamSink *>(userdata)->stream); }
int Stream_Error(void *userdata) {
  return std::ferror(static_cast<StreamSink *>(userdata)->stream);
}

PACKFILE_VTABLE streamVtable = {Stream_Close, Stream_Getc,  Stream_Ungetc,
                                Stream_Read,  Stream_Putc,  Stream_Write,
                                Stream_Seek,  Stream_Eof,   Stream_Error};

}  // namespace

void Bmp_Path_Cut(char *path) {
  char *name = get_filename(path);
  if (name == path) return;
  char *separator = name - 1;
  // A file straight in the root keeps its "/": cutting it away would leave no folder at all.
  if (separator == path) separator[1] = '\0';
  else *separator = '\0';
}

void Bmp_Fill_Export_Palette(RGB *palette) {
  for (int i = 0; i < 256; i++) {
    palette[i].r = palette[i].g = palette[i].b = static_cast<unsigned char>(i);
    palette[i].filler = 0;
  }
}

void Image_Save_Bmp(BITMAP *bitmap) {
  char before[BMP_SAVE_PATH_SIZE];
  const size_t kept = strnlen(savePath, 254);
  std::memcpy(before, savePath, kept);
  before[kept] = '\0';

  // The dialog draws on the visible screen and, with no mouse installed, takes its focus
  // from the keyboard alone; neither setting changes what is saved.
  gui_set_screen(nullptr);
  gui_mouse_focus = 0;

  Bmp_Path_Cut(savePath);
  if (file_select_ex("Save image to BMP", savePath, "BMP", BMP_DIALOG_PATH_SIZE, 0, 0)) {
    RGB palette[256];
    Bmp_Fill_Export_Palette(palette);
    // The file selector was the confirmation: a failure is said, and F2 can be pressed again.
    const int result = Bmp_Write(savePath, bitmap, palette);
    if (result != 0)
      Console_Printf("Image not saved, %s: %s\n", File_Replace_Reason(result), savePath);
  } else {
    std::strcpy(savePath, before);
  }
}

int Bmp_Write_Stream(FILE *stream, BITMAP *bitmap, const RGB *palette) {
  const int bits = bitmap_color_depth(bitmap) == 8 ? 8 : 24;
  const uint32_t width = static_cast<uint32_t>(bitmap->w);
  const uint32_t height = static_cast<uint32_t>(bitmap->h);
  const uint32_t pixelBytes = width * static_cast<uint32_t>(bits) / 8;
  const uint32_t padding = (4 - pixelBytes % 4) % 4;
  const uint32_t rowSize = pixelBytes + padding;
  const uint32_t imageSize = rowSize * height;
  const uint32_t tableSize = bits == 8 ? COLOUR_TABLE_SIZE : 0;
  const uint32_t dataOffset = FILE_HEADER_SIZE + INFO_HEADER_SIZE + tableSize;

  StreamSink sink = {stream, 0};
  PACKFILE *file = pack_fopen_vtable(&streamVtable, &sink);
  if (!file) return ENOMEM;

  pack_iputw(0x4D42, file);
  pack_iputl(static_cast<int32_t>(dataOffset + imageSize), file);
  pack_iputw(0, file);
  pack_iputw(0, file);
  pack_iputl(static_cast<int32_t>(dataOffset), file);
  pack_iputl(static_cast<int32_t>(INFO_HEADER_SIZE), file);
  pack_iputl(static_cast<int32_t>(width), file);
  pack_iputl(static_cast<int32_t>(height), file);
  pack_iputw(1, file);
  pack_iputw(bits, file);
  pack_iputl(0, file);
  pack_iputl(static_cast<int32_t>(imageSize), file);
  pack_iputl(0, file);
  pack_iputl(0, file);
  pack_iputl(bits == 8 ? 256 : 0, file);
  pack_iputl(bits == 8 ? 256 : 0, file);

  if (bits == 8) {
    uint8_t table[COLOUR_TABLE_SIZE];
    for (int i = 0; i < 256; i++) {
      table[4 * i + 0] = palette[i].b;
      table[4 * i + 1] = palette[i].g;
      table[4 * i + 2] = palette[i].r;
      table[4 * i + 3] = 0;
    }
    pack_fwrite(table, COLOUR_TABLE_SIZE, file);
  }

  uint8_t *row = is_memory_bitmap(bitmap) && rowSize > 0
                     ? static_cast<uint8_t *>(std::calloc(rowSize, 1))
                     : nullptr;
  for (int y = bitmap->h - 1; y >= 0; y--) {
    if (row) {
      Gather_Row(bitmap, y, row);
      pack_fwrite(row, static_cast<long>(rowSize), file);
    } else {
      Write_Row_Pixels(file, bitmap, y, bits, padding);
    }
  }
  std::free(row);

  pack_fclose(file);
  return sink.error;
}

int Bmp_Write(const char *path, BITMAP *bitmap, const RGB *palette) {
  FileReplace file;
  const int refused = File_Replace_Begin(path, &file);
  if (refused != 0) return refused;
  return File_Replace_End(&file, Bmp_Write_Stream(file.stream, bitmap, palette));
}
