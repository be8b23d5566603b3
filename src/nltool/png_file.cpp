// PNG files of indexed pictures: 8-bit palette images in the VGA's 16 colours, through libpng.
#include "nltool/png_file.h"

#include <png.h>

namespace {

// The standard VGA palette: the 6-bit DAC values times 4.
constexpr png_color VgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

// libpng hands over the file in pieces, in order; each is added to the vector that Encode gave as
// the I/O pointer.
void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

// Memory has nothing to flush, but a null here would make libpng use its own flush, which takes
// the I/O pointer for a FILE.
void FlushNothing(png_structp) {}

// libpng reports errors through a jump; the message is kept for the caller.
void OnError(png_structp png, png_const_charp text)
{
    *static_cast<std::string*>(png_get_error_ptr(png)) = text;
    // libpng requires that an error function does not return; this lands at the setjmp in Encode.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Writes rows of width x height pixels of the colour type; the palette for palette images.
bool Encode(int width, int height, int colourType, size_t rowBytes, const uint8_t* pixels, std::vector<uint8_t>& bytes,
            std::string& message)
{
    bytes.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        message = "libpng could not start";
        return false;
    }
    // Made before setjmp, so that a jump back skips no destructor; libpng uses these row pointers
    // until the picture is written.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(pixels + y * rowBytes);
    // setjmp gives 0 the first time and passes on; an error in a later libpng call comes back here
    // with 1. The half-written bytes are dropped, and OnError has already set the message.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        bytes.clear();
        return false;
    }
    png_set_write_fn(png, &bytes, AppendBytes, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, VgaPalette, 16);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}   // namespace

bool EncodePng(const IndexedPicture& picture, std::vector<uint8_t>& bytes, std::string& message)
{
    // One byte a pixel, so a row is Width bytes; the pixels index the 16 palette entries.
    return Encode(picture.Width, picture.Height, PNG_COLOR_TYPE_PALETTE, static_cast<size_t>(picture.Width),
                  picture.Pixels.data(), bytes, message);
}

bool EncodePng(const RgbPicture& picture, std::vector<uint8_t>& bytes, std::string& message)
{
    // Three bytes a pixel: in a picture 5 pixels wide, row 2 starts at byte 30.
    return Encode(picture.Width, picture.Height, PNG_COLOR_TYPE_RGB, 3 * static_cast<size_t>(picture.Width),
                  picture.Pixels.data(), bytes, message);
}
