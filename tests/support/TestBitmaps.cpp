/*
 * Makes 8-bit test bitmaps, encodes them as BMP bytes and serves them through the host's resource
 * table. The table refers to memory owned by ScopedResourceTable, so it is installed again after
 * each change and cleared in the destructor, before the members are freed.
 */
#include "support/TestBitmaps.h"

host::DecodedBitmap MakeBitmap(int width, int height,
                               const std::function<int(int x, int y)>& pixel) {
    host::DecodedBitmap bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitsPerPixel = 8;
    bmp.colourCount = 256;
    for (int i = 0; i < 256; ++i) {
        const auto v = static_cast<std::uint8_t>(i);
        bmp.colours[i] = host::BitmapColour{v, v, v};
    }
    bmp.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The cast keeps the low 8 bits, so a callback result of 256 is stored as 0.
            bmp.pixels[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>(pixel(x, y));
        }
    }
    return bmp;
}

std::vector<std::uint8_t> MakeBmp8(const host::DecodedBitmap& bitmap,
                                   const host::BmpWriteOptions& options) {
    return host::WriteBmp(bitmap, options);
}

ScopedResourceTable::ScopedResourceTable() {
    Install();
}

ScopedResourceTable::~ScopedResourceTable() {
    host::SetResourceTable(nullptr, 0);
}

void ScopedResourceTable::Add(host::ResourceType type, int id, std::vector<std::uint8_t> bytes) {
    m_data.push_back(std::move(bytes));
    // The entry points into the stored buffer, so the bytes are moved into the list first. A
    // replaced resource's old buffer stays in the list until destruction.
    const std::vector<std::uint8_t>& stored = m_data.back();
    const host::ResourceEntry entry{type, id, stored.data(), stored.size()};
    for (host::ResourceEntry& e : m_entries) {
        if (e.type == type && e.id == id) {
            e = entry; // a second Add of the same resource replaces it
            Install();
            return;
        }
    }
    m_entries.push_back(entry);
    // Adding an entry may move the vector's storage and changes the count, so the host needs the
    // new pointer and size.
    Install();
}

void ScopedResourceTable::AddBitmap(int id, const host::DecodedBitmap& bitmap) {
    Add(host::ResourceType::Bitmap, id, MakeBmp8(bitmap));
}

void ScopedResourceTable::Install() {
    host::SetResourceTable(m_entries.data(), static_cast<int>(m_entries.size()));
}
