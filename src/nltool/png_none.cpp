// PNG files in a build without libpng (the Windows cross-build): every picture is refused.
#include "nltool/png_file.h"

namespace {

bool Refuse(std::vector<uint8_t>& bytes, std::string& message)
{
    bytes.clear();
    message = "this build of nltool writes no PNG pictures (it was built without libpng)";
    return false;
}

}   // namespace

bool EncodePng(const IndexedPicture&, std::vector<uint8_t>& bytes, std::string& message)
{
    return Refuse(bytes, message);
}

bool EncodePng(const RgbPicture&, std::vector<uint8_t>& bytes, std::string& message)
{
    return Refuse(bytes, message);
}
