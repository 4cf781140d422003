// frame_show_bench.cpp: the 1:1 frame display on a memory screen against the same pixels drawn
// as before, through the shared patch bitmap (the whole framed area filled, the image copied in).
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "acquisition.h"
#include "display_buffer.h"
#include "overlay.h"
#include "screen_patch.h"
#include "video.h"
#include "viewer.h"

namespace {

constexpr int FRAME_COLOUR = 200;

// The drawing Frame_Show did before: one patch over frame and image, filled, then the copy.
void Through_Scratch(BITMAP *bitmap) {
  ScreenPatch patch;
  Patch_Begin(&patch, 0, 0, bitmap->w + 2, bitmap->h + 2, false);
  rectfill(patch.bitmap, -patch.x, -patch.y, bitmap->w + 1 - patch.x, bitmap->h + 1 - patch.y,
           FRAME_COLOUR);
  blit(bitmap, patch.bitmap, 0, 0, 1 - patch.x, 1 - patch.y, bitmap->w, bitmap->h);
  Patch_End(patch);
}

// Frames of W x H (range 0, 1) on a screen of range 2 x range 3, 8 bits. Black and white in
// turn, as videotestsrc pattern=blink gives them: every pixel changes, every row is sent.
void Show(benchmark::State &state, bool before) {
  static const bool started = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
  if (!started) {
    state.SkipWithError("Allegro did not start");
    return;
  }
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  Viewer_Reset();
  Cycle_Reset();
  Video_Reset();
  video.depth = 8;
  video.colours.frame = FRAME_COLOUR;
  // Each image the inside of a bitmap with a 1-pixel margin, as the display buffer makes it.
  BITMAP *framed[2] = {create_bitmap_ex(8, w + 2, h + 2), create_bitmap_ex(8, w + 2, h + 2)};
  BITMAP *frames[2] = {create_sub_bitmap(framed[0], 1, 1, w, h),
                       create_sub_bitmap(framed[1], 1, 1, w, h)};
  clear_to_color(frames[0], 0);
  clear_to_color(frames[1], 255);
  screen = create_bitmap_ex(8, static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
  clear_to_color(screen, 0);
  DisplayBuffer display{QORLIB3_NONE, frames[0], static_cast<uint32_t>(w), framed[0]};
  viewer.displayBuffer = &display;
  unsigned n = 0;
  for (auto _ : state) {
    display.bitmap = frames[n & 1];
    display.framed = framed[n++ & 1];
    if (before) Through_Scratch(display.bitmap);
    else Frame_Show();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * w * h);
  viewer.displayBuffer = nullptr;
  Patch_Release();
  destroy_bitmap(screen);
  screen = nullptr;
  for (int i = 0; i < 2; ++i) {
    destroy_bitmap(frames[i]);
    destroy_bitmap(framed[i]);
  }
}

void BM_FrameShow_Before(benchmark::State &state) { Show(state, true); }
void BM_FrameShow(benchmark::State &state) { Show(state, false); }

}  // namespace

BENCHMARK(BM_FrameShow_Before)->Args({640, 480, 800, 600})->Args({2448, 2048, 2450, 2050});
BENCHMARK(BM_FrameShow)->Args({640, 480, 800, 600})->Args({2448, 2048, 2450, 2050});
BENCHMARK_MAIN();
