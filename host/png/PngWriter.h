#pragma once

#include <cstdint>
#include <vector>

namespace host {

// Encodes 8-bit pixels as a PNG file through libpng, compressed at zlib's default level:
// `channels` is 3 (red, green, blue) or 4 (with alpha after them), rows from the top, no
// padding between them. The same pixels give the same bytes (no time or text chunks).
// Empty on bad input (no pixels, a size that does not match, other channel counts).
std::vector<std::uint8_t> WritePng(int width, int height, int channels,
                                   const std::vector<std::uint8_t>& pixels);

} // namespace host
