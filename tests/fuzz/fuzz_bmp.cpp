// Feeds arbitrary bytes to the bitmap reader, and what it accepts to the sheet copy.
#include "host/bmp/BmpReader.h"
#include "platform/BitmapLoader.h"
#include "platform/CSurface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    host::DecodedBitmap bitmap;
    const char* error = host::ReadBmp(data, size, &bitmap);
    if (error) {
        if (error[0] == '\0') {
            std::abort(); // a refusal must say why
        }
        return 0;
    }
    if (bitmap.width < 1 || bitmap.width > host::BMP_MAX_SIDE || bitmap.height < 1 ||
        bitmap.height > host::BMP_MAX_SIDE ||
        bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * bitmap.height) {
        std::abort();
    }
    // Stretch it over a small sheet, as the game's loading does.
    static CSurface sheet;
    if (!sheet.m_created) {
        sheet.CreateOffscreen(37, 23, false);
    }
    if (CopyBitmapToSurface(sheet, &bitmap, 0, 0, 0, 0) != 0) {
        std::abort();
    }
    return 0;
}
