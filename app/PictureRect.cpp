#include "app/PictureRect.h"

#include <algorithm>
#include <cstdint>

namespace {

host::Rect Centred(int width, int height, int pictureWidth, int pictureHeight) {
    const int left = (width - pictureWidth) / 2;
    const int top = (height - pictureHeight) / 2;
    return {left, top, left + pictureWidth, top + pictureHeight};
}

} // namespace

host::Rect PictureRect(int width, int height, bool keepAspect, bool wholeMultiples) {
    if (width <= 0 || height <= 0) {
        return {0, 0, std::max(width, 0), std::max(height, 0)};
    }
    // The 3:2 rectangle that fits: as wide as the area, or as high (64-bit products: any
    // size the window system gives is taken).
    int fitWidth = width;
    int fitHeight = height;
    if (keepAspect) {
        const std::int64_t w = width;
        const std::int64_t h = height;
        if (w * PICTURE_HEIGHT <= h * PICTURE_WIDTH) {
            fitHeight = static_cast<int>(w * PICTURE_HEIGHT / PICTURE_WIDTH);
        } else {
            fitWidth = static_cast<int>(h * PICTURE_WIDTH / PICTURE_HEIGHT);
        }
    }
    // A sliver of a window still shows a pixel of the picture.
    fitWidth = std::max(fitWidth, 1);
    fitHeight = std::max(fitHeight, 1);
    if (!wholeMultiples) {
        return Centred(width, height, fitWidth, fitHeight);
    }
    const int across = width / PICTURE_WIDTH;
    const int down = height / PICTURE_HEIGHT;
    if (keepAspect) {
        const int factor = std::min(across, down);
        if (factor == 0) {
            return Centred(width, height, fitWidth, fitHeight);
        }
        return Centred(width, height, PICTURE_WIDTH * factor, PICTURE_HEIGHT * factor);
    }
    return Centred(width, height, across > 0 ? PICTURE_WIDTH * across : width,
                   down > 0 ? PICTURE_HEIGHT * down : height);
}
