// Placeholder until this unit is written.
#include "platform/font8x8.h"

const uint8_t Font8x8[256][8]{};
