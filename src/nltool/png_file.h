// PNG files of indexed pictures (8-bit palette images in the VGA's 16 colours) and of RGB ones, through libpng.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/text_picture.h"

// A picture in true colour, rows top to bottom.
struct RgbPicture {
    int Width = 0, Height = 0;     // in pixels
    std::vector<uint8_t> Pixels;   // Width x Height red, green, blue bytes
};

// The picture as PNG bytes; false with a message when libpng refuses.
bool EncodePng(const IndexedPicture& picture, std::vector<uint8_t>& bytes, std::string& message);
bool EncodePng(const RgbPicture& picture, std::vector<uint8_t>& bytes, std::string& message);
