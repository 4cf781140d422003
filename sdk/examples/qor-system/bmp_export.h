// bmp_export.h: saving the display bitmap as an uncompressed BMP file.
#ifndef QOR_SYSTEM_BMP_EXPORT_H
#define QOR_SYSTEM_BMP_EXPORT_H

#include <cstdio>

struct BITMAP;
struct RGB;

// Size of the save path kept between saves, and the path size handed to the dialog.
constexpr int BMP_SAVE_PATH_SIZE = 256;
constexpr int BMP_DIALOG_PATH_SIZE = 250;

void Image_Save_Bmp(BITMAP *bitmap);
// Saves the bitmap as a BMP file at path: a new name or a regular file, replaced only once every
// byte is written and synced (see file_replace.h). 0, FILE_NOT_REGULAR or an errno value.
int Bmp_Write(const char *path, BITMAP *bitmap, const RGB *palette);
// The file's bytes, from the first, written to stream at its position. 0, or the errno value of
// the first write that failed (the stream's buffer is not flushed here).
int Bmp_Write_Stream(FILE *stream, BITMAP *bitmap, const RGB *palette);

// The export palette: entry i is (i, i, i), so an 8-bit file holds the grey values unchanged.
void Bmp_Fill_Export_Palette(RGB *palette);

// Ends path at the separator in front of its file name, so the next dialog opens in the
// folder of the last save; a bare file name stays whole and a root folder keeps its "/".
void Bmp_Path_Cut(char *path);

#endif
