#include "support/TestPng.h"

#include <png.h>

#include <cstddef>
#include <utility>

TestPng ReadTestPng(const std::vector<std::uint8_t>& file) {
    TestPng result;
    // The IHDR chunk's colour type: after the signature, its length, its name, width, height
    // and bit depth.
    if (file.size() > 25) {
        result.colourType = file[25];
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        return result;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return result;
    }
    result.ok = true;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.rgba = std::move(pixels);
    return result;
}
