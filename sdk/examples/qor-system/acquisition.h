// acquisition.h: the acquisition cycle's states, transport modes, variables and steps.
#ifndef QOR_SYSTEM_ACQUISITION_H
#define QOR_SYSTEM_ACQUISITION_H

#include <cstddef>
#include <cstdint>

#include "overlay.h"

enum InputState : int {
  INPUT_STATE_ALLOC_BUFFERS = 0,
  INPUT_STATE_WAIT = 1,
  INPUT_STATE_WAIT_TO = 2,
  INPUT_STATE_CHECK_DATA_HEADER = 3,
  INPUT_STATE_READ = 4,
  INPUT_STATE_WAIT_KEYPRESS = 5,
  INPUT_STATE_EXIT = 6,
};

enum TransportMode : int {
  TO_NULL = 0,
  DIRECT_TO_BMP = 1,
  DIRECT_TO_BMP_SINGLE_BLOCK = 2,
  TO_BUFFER = 3,
};

constexpr unsigned MESSAGE_BUFFER_SIZE = 256;

// The wait's time-out value (milliseconds on the stand-in library).
constexpr uint32_t WAIT_TIMEOUT = 100;

// Frames of this many bytes or more are refused: the buffer is one block and the viewer's
// home platform cannot address it.
constexpr uint64_t TRANSFER_BUFFER_LIMIT = 1ull << 32;

struct Cycle {
  int state;
  int transport;
  void *transferBuffer;
  uint64_t transferBufferSize;
  uint64_t readySize;
  bool badTypeFlag;
  char messageBuffer[MESSAGE_BUFFER_SIZE];
  uint64_t transferred;
  const char *stateName;   // the status line's state text for this pass ("?" until a step ran)
};

extern Cycle cycle;

void Cycle_Reset();                       // start values: WAIT, TO_NULL, "???" (tests)
const char *State_Name(int state);        // overlay text of a state ("?" when none)
const char *Transport_Name(int transport);

// Bytes of a frame: count x bits / 8 in 64 bits, truncated. False when the product does not
// fit (the frame cannot be held in one block).
bool Transfer_Buffer_Size(uint64_t elementCount, uint32_t bitsPerElement, uint64_t *size);
// Replaces the transfer buffer with one for such a frame. False (no buffer, size 0, the
// message buffer says why) when it is too large or cannot be had.
bool Transfer_Buffer_Alloc(uint64_t elementCount, uint32_t bitsPerElement);

void Acquisition_Step();                  // the current state's step

// The cycle's status as the overlay shows it: the pass's state text (the state's own name
// when no step ran), transport, ready size and the message for a refused frame.
OverlayStatus Cycle_Overlay_Status();
// The overlay's drawings that show the cycle's status, handed Cycle_Overlay_Status().
void Frame_Show();
void Status_Line_Format(char *buffer, unsigned size, int line);
void Status_Lines_Draw();

#endif
