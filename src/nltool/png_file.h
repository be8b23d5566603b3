// PNG files of indexed pictures: 8-bit palette images in the VGA's 16 colours, through libpng.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/text_picture.h"

// The picture as PNG bytes; false with a message when libpng refuses.
bool EncodePng(const IndexedPicture& picture, std::vector<uint8_t>& bytes, std::string& message);
