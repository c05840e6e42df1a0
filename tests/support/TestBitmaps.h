#pragma once

// Small bitmaps and resource tables for tests.
//
//   host::DecodedBitmap bmp = MakeBitmap(4, 2, [](int x, int y) { return x + y; });
//   bmp.colours[1] = {255, 0, 0};
//   ScopedResourceTable resources;                   // installed until it goes out of scope
//   resources.Add(host::ResourceType::Bitmap, 131, MakeBmp8(bmp));
//   resources.AddBitmap(135, bmp);                   // the same, shorter
//
// MakeBmp8 writes a plain 8-bit file, rows bottom-up, all 256 colours; pass options for
// other layouts (4-bit, top-down, a larger info header, a short colour table).

#include "host/bmp/BmpWriter.h"
#include "host/bmp/DecodedBitmap.h"
#include "host/resources/ResourceTable.h"

#include <cstdint>
#include <functional>
#include <list>
#include <vector>

// A bitmap of the given size whose pixel (x, y) is pixel(x, y); the colour table is a grey ramp
// (entry i is i, i, i) until changed.
host::DecodedBitmap MakeBitmap(int width, int height,
                               const std::function<int(int x, int y)>& pixel);

std::vector<std::uint8_t> MakeBmp8(const host::DecodedBitmap& bitmap,
                                   const host::BmpWriteOptions& options = {});

class ScopedResourceTable {
public:
    ScopedResourceTable();
    ~ScopedResourceTable();
    ScopedResourceTable(const ScopedResourceTable&) = delete;
    ScopedResourceTable& operator=(const ScopedResourceTable&) = delete;

    // A resource of the same type and id added again replaces the earlier one.
    void Add(host::ResourceType type, int id, std::vector<std::uint8_t> bytes);
    void AddBitmap(int id, const host::DecodedBitmap& bitmap);

private:
    void Install();
    std::list<std::vector<std::uint8_t>> m_data; // a list keeps each buffer where it is
    std::vector<host::ResourceEntry> m_entries;
};
