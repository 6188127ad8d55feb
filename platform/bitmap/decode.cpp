// The opening every bitmap reader shares: the file's size and header are
// checked before its folder's decoder sees it.
#include "bitmap/decode.h"

#include <climits>

AUX_RGBImageRec* DecodeBitmap(const std::uint8_t* bytes, std::size_t size, std::string* reason) {
    if (size > static_cast<std::size_t>(INT_MAX)) {
        *reason = "file too large";
        return nullptr;
    }
    BitmapHeader header;
    if (!ReadBitmapHeader(bytes, size, &header, reason)) {
        return nullptr;
    }
    return DecodeCheckedBitmap(bytes, size, header, reason);
}
