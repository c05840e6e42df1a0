#include "host/video/Blit.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace host {

namespace {

int CheckSurfaces(const PixelSurface& dst, const PixelSurface& src) {
    if (!dst.IsCreated() || !src.IsCreated()) {
        return BLIT_NO_SURFACE;
    }
    if (dst.IsLost() || src.IsLost()) {
        return BLIT_SURFACE_LOST;
    }
    return BLIT_OK;
}

bool IsEmpty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

bool InsideSurface(const Rect& r, const PixelSurface& s) {
    return r.left >= 0 && r.top >= 0 && r.right <= s.Width() && r.bottom <= s.Height();
}

// The checks of a scaled copy onto a destination of width by height pixels, after the
// surfaces' own: the result, and the part of the destination written (empty when the copy
// is clipped away entirely).
int PlanScaledCopy(int width, int height, const Rect& dstRect, const PixelSurface& src,
                   const Rect& srcRect, bool clipToDestination, Rect* visible) {
    if (IsEmpty(srcRect) || !InsideSurface(srcRect, src) || IsEmpty(dstRect)) {
        return BLIT_INVALID_RECT;
    }
    Rect shown = dstRect;
    if (clipToDestination) {
        shown.left = std::max(shown.left, 0);
        shown.top = std::max(shown.top, 0);
        shown.right = std::min(shown.right, width);
        shown.bottom = std::min(shown.bottom, height);
        if (IsEmpty(shown)) {
            return BLIT_OK; // wholly outside the window: nothing to show
        }
    } else if (dstRect.left < 0 || dstRect.top < 0 || dstRect.right > width ||
               dstRect.bottom > height) {
        return BLIT_INVALID_RECT;
    }
    *visible = shown;
    return BLIT_OK;
}

// Source index of destination offset d when size srcSize is spread over size dstSize:
// start + floor(d * srcSize / dstSize), for d = first, first + 1, ... The quotient and
// remainder are carried from one offset to the next, so a step needs no division. 64-bit
// throughout: a clipped destination rectangle may be far larger than the surface.
class ScaledWalk {
public:
    ScaledWalk(int start, std::int64_t first, std::int64_t srcSize, std::int64_t dstSize)
        : m_index(start + (first * srcSize) / dstSize), m_remainder((first * srcSize) % dstSize),
          m_whole(srcSize / dstSize), m_part(srcSize % dstSize), m_dstSize(dstSize) {}

    int Index() const { return static_cast<int>(m_index); }

    void Next() {
        m_index += m_whole;
        m_remainder += m_part;
        if (m_remainder >= m_dstSize) {
            m_remainder -= m_dstSize;
            ++m_index;
        }
    }

private:
    std::int64_t m_index;
    std::int64_t m_remainder;
    std::int64_t m_whole;
    std::int64_t m_part;
    std::int64_t m_dstSize;
};

// Keyed copies work on eight pixels at once. The words are read and written with memcpy, so
// any alignment is fine and the compiler makes each a single load or store. Every operation
// below acts on each byte on its own, so the byte order of the machine does not matter.
using Word = std::uint64_t;
constexpr Word LOW_SEVEN_BITS = 0x7f7f7f7f7f7f7f7fULL;
constexpr Word TOP_BITS = 0x8080808080808080ULL;
constexpr int WORD_PIXELS = static_cast<int>(sizeof(Word));

Word LoadWord(const std::uint8_t* p) {
    Word w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

void StoreWord(std::uint8_t* p, Word w) {
    std::memcpy(p, &w, sizeof w);
}

// 0xff in each byte of w that is not 0, 0x00 in each byte that is. Adding 0x7f to a byte's
// low seven bits sets its top bit exactly when one of them is set, and cannot carry into the
// next byte; or-ing w itself covers a byte whose only set bit is the top one.
Word NonZeroBytes(Word w) {
    const Word top = (((w & LOW_SEVEN_BITS) + LOW_SEVEN_BITS) | w) & TOP_BITS;
    return (top >> 7) * 0xff;
}

// Lays eight source values over eight destination values, leaving value 0 out.
void KeyedWord(std::uint8_t* to, Word source) {
    if (source == 0) {
        return; // all transparent: a sprite's corners
    }
    const Word keep = NonZeroBytes(source);
    if (keep == ~Word{0}) {
        StoreWord(to, source); // no transparent pixel: the body of a sprite
        return;
    }
    StoreWord(to, (LoadWord(to) & ~keep) | (source & keep));
}

// Copies count values, leaving value 0 out. from and to must not overlap.
void KeyedRow(std::uint8_t* to, const std::uint8_t* from, int count) {
    int i = 0;
    // Thirty-two values at a time first: a star sheet is nearly all value 0, and one test
    // skips four words of it.
    constexpr int BLOCK = 4 * WORD_PIXELS;
    for (; i + BLOCK <= count; i += BLOCK) {
        const Word a = LoadWord(from + i);
        const Word b = LoadWord(from + i + WORD_PIXELS);
        const Word c = LoadWord(from + i + 2 * WORD_PIXELS);
        const Word d = LoadWord(from + i + 3 * WORD_PIXELS);
        if ((a | b | c | d) == 0) {
            continue;
        }
        KeyedWord(to + i, a);
        KeyedWord(to + i + WORD_PIXELS, b);
        KeyedWord(to + i + 2 * WORD_PIXELS, c);
        KeyedWord(to + i + 3 * WORD_PIXELS, d);
    }
    for (; i + WORD_PIXELS <= count; i += WORD_PIXELS) {
        KeyedWord(to + i, LoadWord(from + i));
    }
    for (; i < count; ++i) {
        if (from[i] != 0) {
            to[i] = from[i];
        }
    }
}

// Pixel by pixel, in order: a copy of a surface onto an overlapping part of itself reads the
// values this very copy has written, and keeps doing so exactly as it always has.
void KeyedRowInOrder(std::uint8_t* to, const std::uint8_t* from, int count) {
    for (int i = 0; i < count; ++i) {
        if (from[i] != 0) {
            to[i] = from[i];
        }
    }
}

// The source columns of one scaled row, worked out once per copy. A visible row is never
// wider than the destination surface, so the tables are a fixed size on the stack.
struct ColumnMap {
    // Source column of each visible destination column.
    std::uint16_t columns[PixelSurface::MAX_SIDE];
    int width = 0;
    // Runs of destination columns whose source columns follow one another: each is one
    // memcpy. A playfield shown at nearly its own size is two or three runs a row.
    static constexpr int MAX_RUNS = 64;
    struct Run {
        int offset; // first visible destination column
        int source; // its source column
        int length;
    };
    Run runs[MAX_RUNS];
    int runCount = 0; // 0 when there are too many runs to pay off: gather pixel by pixel
};

void BuildColumnMap(ColumnMap& map, const Rect& visible, const Rect& dstRect, const Rect& srcRect) {
    const std::int64_t srcWidth = srcRect.right - srcRect.left;
    const std::int64_t dstWidth = static_cast<std::int64_t>(dstRect.right) - dstRect.left;
    map.width = visible.right - visible.left;
    // Offsets are taken in the whole destination rectangle, so clipping does not move the
    // picture.
    ScaledWalk column(srcRect.left, static_cast<std::int64_t>(visible.left) - dstRect.left,
                      srcWidth, dstWidth);
    for (int i = 0; i < map.width; ++i, column.Next()) {
        map.columns[i] = static_cast<std::uint16_t>(column.Index());
    }
    map.runCount = 0;
    for (int i = 0; i < map.width; ++i) {
        if (i > 0 && map.columns[i] == map.columns[i - 1] + 1) {
            ++map.runs[map.runCount - 1].length;
            continue;
        }
        // Short runs cost more as calls than gathering their pixels one by one.
        if (map.runCount == ColumnMap::MAX_RUNS || map.runCount * 16 > map.width) {
            map.runCount = 0;
            return;
        }
        map.runs[map.runCount++] = {i, map.columns[i], 1};
    }
}

// Eight gathered source values in one word, value k at the k-th byte in memory.
Word GatherWord(const std::uint8_t* from, const std::uint16_t* columns) {
    Word w = 0;
    for (int k = 0; k < WORD_PIXELS; ++k) {
        const int shift = std::endian::native == std::endian::little ? 8 * k : 56 - 8 * k;
        w |= static_cast<Word>(from[columns[k]]) << shift;
    }
    return w;
}

// Writes the scaled form of one source row to `to` (map.width values); keyed leaves value 0
// out.
void ScaleRow(std::uint8_t* to, const std::uint8_t* from, const ColumnMap& map, bool keyed) {
    if (map.runCount > 0) {
        for (int r = 0; r < map.runCount; ++r) {
            const ColumnMap::Run& run = map.runs[r];
            if (keyed) {
                KeyedRow(to + run.offset, from + run.source, run.length);
            } else {
                std::memcpy(to + run.offset, from + run.source,
                            static_cast<std::size_t>(run.length));
            }
        }
        return;
    }
    // Gathered values go out as whole words: one store in place of eight, and for a keyed
    // copy one test for eight transparent values.
    const int width = map.width; // a local: the byte stores below might alias map
    int i = 0;
    for (; i + WORD_PIXELS <= width; i += WORD_PIXELS) {
        const Word w = GatherWord(from, map.columns + i);
        if (keyed) {
            KeyedWord(to + i, w);
        } else {
            StoreWord(to + i, w);
        }
    }
    for (; i < width; ++i) {
        const std::uint8_t value = from[map.columns[i]];
        if (!keyed || value != 0) {
            to[i] = value;
        }
    }
}

} // namespace

int BltFast(PixelSurface& dst, int x, int y, const PixelSurface& src, const Rect& srcRect,
            bool useKey) {
    int result = CheckSurfaces(dst, src);
    if (result != BLIT_OK) {
        return result;
    }
    if (IsEmpty(srcRect) || !InsideSurface(srcRect, src)) {
        return BLIT_INVALID_RECT;
    }
    const int width = srcRect.right - srcRect.left;
    const int height = srcRect.bottom - srcRect.top;
    // 64-bit sums: x and y come from game arithmetic and may be anything.
    if (x < 0 || y < 0 || static_cast<std::int64_t>(x) + width > dst.Width() ||
        static_cast<std::int64_t>(y) + height > dst.Height()) {
        return BLIT_INVALID_RECT;
    }
    // A keyed copy needs a key on the source; without one every value is copied.
    const bool keyed = useKey && src.HasColorKey();
    const bool ontoItself = &dst == &src;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* from = src.Row(srcRect.top + row) + srcRect.left;
        std::uint8_t* to = dst.Row(y + row) + x;
        if (!keyed) {
            // memmove: source and destination may be the same surface.
            std::memmove(to, from, static_cast<std::size_t>(width));
        } else if (ontoItself) {
            KeyedRowInOrder(to, from, width);
        } else {
            KeyedRow(to, from, width);
        }
    }
    return BLIT_OK;
}

int PlanBlt(const PixelSurface& dst, const Rect& dstRect, const PixelSurface& src,
            const Rect& srcRect, bool clipToDestination, Rect* visible) {
    *visible = Rect{};
    int result = CheckSurfaces(dst, src);
    if (result != BLIT_OK) {
        return result;
    }
    return PlanScaledCopy(dst.Width(), dst.Height(), dstRect, src, srcRect, clipToDestination,
                          visible);
}

int Blt(PixelSurface& dst, const Rect& dstRect, const PixelSurface& src, const Rect& srcRect,
        bool useKey, bool clipToDestination) {
    Rect visible;
    const int result = PlanBlt(dst, dstRect, src, srcRect, clipToDestination, &visible);
    if (result != BLIT_OK || IsEmpty(visible)) {
        return result;
    }

    const bool keyed = useKey && src.HasColorKey();
    const int srcHeight = srcRect.bottom - srcRect.top;
    const std::int64_t dstHeight = static_cast<std::int64_t>(dstRect.bottom) - dstRect.top;
    ColumnMap map;
    BuildColumnMap(map, visible, dstRect, srcRect);
    if (&dst == &src) {
        // A copy of a surface onto itself goes pixel by pixel in order, reading pixels it has
        // already written, exactly as it always has. The game never does this.
        ScaledWalk row(srcRect.top, static_cast<std::int64_t>(visible.top) - dstRect.top, srcHeight,
                       dstHeight);
        for (int y = visible.top; y < visible.bottom; ++y, row.Next()) {
            const std::uint8_t* from = src.Row(row.Index());
            std::uint8_t* to = dst.Row(y) + visible.left;
            for (int i = 0; i < map.width; ++i) {
                const std::uint8_t value = from[map.columns[i]];
                if (!keyed || value != 0) {
                    to[i] = value;
                }
            }
        }
        return BLIT_OK;
    }

    const std::size_t visibleWidth = static_cast<std::size_t>(map.width);
    ScaledWalk row(srcRect.top, static_cast<std::int64_t>(visible.top) - dstRect.top, srcHeight,
                   dstHeight);
    int previousSy = -1;
    for (int y = visible.top; y < visible.bottom; ++y, row.Next()) {
        const int sy = row.Index();
        std::uint8_t* to = dst.Row(y) + visible.left;
        if (!keyed && sy == previousSy) {
            // An enlarged row repeats the one above it.
            std::memcpy(to, dst.Row(y - 1) + visible.left, visibleWidth);
        } else {
            ScaleRow(to, src.Row(sy), map, keyed);
        }
        previousSy = sy;
    }
    return BLIT_OK;
}

namespace {

// An enlarged row in runs: source columns first, first + 1, ... each shown from target pixel
// offsets[k] up to offsets[k + 1] (zoom included). Then one lookup per source pixel does, and
// its colour goes out as whole 64-bit pairs.
struct RunMap {
    int first = 0;
    int count = 0;
    int longest = 0;
    int offsets[PixelSurface::MAX_SIDE + 1];
};

// False when the row is not an enlargement (some source column is left out) or a run is
// longer than eight pixels of the buffer.
bool BuildRunMap(RunMap& runs, const ColumnMap& map, int zoom) {
    runs.first = map.columns[0];
    runs.count = 0;
    runs.longest = 0;
    runs.offsets[0] = 0;
    int length = 0;
    for (int i = 0; i < map.width; ++i) {
        if (i > 0 && map.columns[i] != map.columns[i - 1]) {
            if (map.columns[i] != map.columns[i - 1] + 1) {
                return false;
            }
            runs.longest = std::max(runs.longest, length * zoom);
            runs.offsets[runs.count + 1] = runs.offsets[runs.count] + length * zoom;
            ++runs.count;
            length = 0;
        }
        if (++length * zoom > 8) {
            return false;
        }
    }
    runs.longest = std::max(runs.longest, length * zoom);
    runs.offsets[runs.count + 1] = runs.offsets[runs.count] + length * zoom;
    ++runs.count;
    return true;
}

void StorePair(std::uint32_t* to, std::uint64_t pair) {
    std::memcpy(to, &pair, sizeof pair);
}

// Runs first..last - 1 of one source row through the colours. Each run writes `span` pixels
// (its length rounded up to 2, 4 or 8), the next run starting over the surplus; near the end
// of the range, where the surplus would reach past it, the runs write their own length only,
// so nothing outside the range is touched.
void ConvertRuns(std::uint32_t* to, const std::uint8_t* from, const RunMap& runs, int first,
                 int last, const std::uint32_t* colours) {
    const int span = runs.longest <= 2 ? 2 : runs.longest <= 4 ? 4 : 8;
    const std::uint8_t* source = from + runs.first;
    const int* offsets = runs.offsets;
    const int end = offsets[last];
    int k = first;
    for (; k < last && offsets[k] + span <= end; ++k) {
        const std::uint64_t colour = colours[source[k]];
        const std::uint64_t pair = colour | (colour << 32);
        std::uint32_t* at = to + offsets[k];
        StorePair(at, pair);
        if (span > 2) {
            StorePair(at + 2, pair);
            if (span > 4) {
                StorePair(at + 4, pair);
                StorePair(at + 6, pair);
            }
        }
    }
    for (; k < last; ++k) {
        const std::uint32_t colour = colours[source[k]];
        for (int n = offsets[k]; n < offsets[k + 1]; ++n) {
            to[n] = colour;
        }
    }
}

// One source row through the colours into zoom times map.width target pixels, a lookup per
// target pixel (a shrunk row, or one enlarged beyond runs of eight).
void ConvertRow(std::uint32_t* to, const std::uint8_t* from, const ColumnMap& map,
                const std::uint32_t* colours, int zoom) {
    const int width = map.width;
    if (zoom == 1) {
        for (int i = 0; i < width; ++i) {
            to[i] = colours[from[map.columns[i]]];
        }
        return;
    }
    for (int i = 0; i < width; ++i) {
        const std::uint32_t colour = colours[from[map.columns[i]]];
        for (int z = 0; z < zoom; ++z) {
            to[i * zoom + z] = colour;
        }
    }
}

// Source columns compared at a time against the buffer's last picture: eight, one 64-bit word,
// which at two buffer pixels per column is one 64-byte line of the buffer.
constexpr int CHUNK = 8;

bool SameChunk(const std::uint8_t* a, const std::uint8_t* b, int count) {
    if (count == CHUNK) {
        std::uint64_t x;
        std::uint64_t y;
        std::memcpy(&x, a, sizeof x);
        std::memcpy(&y, b, sizeof y);
        return x == y;
    }
    return std::memcmp(a, b, static_cast<std::size_t>(count)) == 0;
}

// The parts of one target row a source row was written to: the spans of its changed chunks
// (neighbours joined), or the whole row.
struct WrittenSpans {
    static constexpr int MAX = PixelSurface::MAX_SIDE / CHUNK + 1;
    int count = 0;
    int from[MAX];
    int to[MAX];

    void Add(int begin, int end) {
        if (count > 0 && to[count - 1] == begin) {
            to[count - 1] = end;
        } else {
            from[count] = begin;
            to[count] = end;
            ++count;
        }
    }
};

} // namespace

int BltToRgb(const RgbTarget& dst, const Rect& dstRect, const PixelSurface& src,
             const Rect& srcRect, const std::uint32_t* colours, const PixelSurface* before) {
    if (!dst.pixels || dst.width <= 0 || dst.height <= 0 || dst.zoom <= 0 || !src.IsCreated()) {
        return BLIT_NO_SURFACE;
    }
    if (src.IsLost()) {
        return BLIT_SURFACE_LOST;
    }
    Rect visible;
    const int result = PlanScaledCopy(dst.width, dst.height, dstRect, src, srcRect, true, &visible);
    if (result != BLIT_OK || IsEmpty(visible)) {
        return result;
    }
    if (before && (before->Width() != src.Width() || before->Height() != src.Height())) {
        before = nullptr;
    }
    ColumnMap map;
    BuildColumnMap(map, visible, dstRect, srcRect);
    const int zoom = dst.zoom;
    RunMap runs;
    const bool inRuns = BuildRunMap(runs, map, zoom);
    const std::size_t rowBytes = static_cast<std::size_t>(map.width) *
                                 static_cast<std::size_t>(zoom) * sizeof(std::uint32_t);
    // The source columns the row reads: the map's columns only grow from left to right.
    const int firstColumn = map.columns[0];
    const int columnCount = map.columns[map.width - 1] - firstColumn + 1;
    const int srcHeight = srcRect.bottom - srcRect.top;
    const std::int64_t dstHeight = static_cast<std::int64_t>(dstRect.bottom) - dstRect.top;
    ScaledWalk row(srcRect.top, static_cast<std::int64_t>(visible.top) - dstRect.top, srcHeight,
                   dstHeight);
    int previousSy = -1;
    bool whole = false;
    WrittenSpans spans;
    for (int y = visible.top; y < visible.bottom; ++y, row.Next()) {
        const int sy = row.Index();
        std::uint32_t* to = dst.pixels + static_cast<std::ptrdiff_t>(y) * zoom * dst.stride +
                            static_cast<std::ptrdiff_t>(visible.left) * zoom;
        int z = 0;
        if (sy != previousSy) {
            const std::uint8_t* from = src.Row(sy);
            spans.count = 0;
            whole = !before;
            if (before && inRuns) {
                // Only the chunks whose source pixels changed: the rest of the row holds them.
                const std::uint8_t* old = before->Row(sy) + runs.first;
                const std::uint8_t* now = from + runs.first;
                for (int k = 0; k < runs.count; k += CHUNK) {
                    const int last = std::min(k + CHUNK, runs.count);
                    if (!SameChunk(now + k, old + k, last - k)) {
                        ConvertRuns(to, from, runs, k, last, colours);
                        spans.Add(runs.offsets[k], runs.offsets[last]);
                    }
                }
            } else if (before) {
                whole = std::memcmp(from + firstColumn, before->Row(sy) + firstColumn,
                                    static_cast<std::size_t>(columnCount)) != 0;
            }
            if (whole) {
                if (inRuns) {
                    ConvertRuns(to, from, runs, 0, runs.count, colours);
                } else {
                    ConvertRow(to, from, map, colours, zoom);
                }
            }
            z = 1; // the first row of this source row is written
        }
        // The other rows of an enlarged source row repeat its first.
        for (; z < zoom; ++z) {
            std::uint32_t* copy = to + z * dst.stride;
            const std::uint32_t* above = copy - dst.stride;
            if (whole) {
                std::memcpy(copy, above, rowBytes);
            }
            for (int n = 0; n < spans.count; ++n) {
                std::memcpy(copy + spans.from[n], above + spans.from[n],
                            static_cast<std::size_t>(spans.to[n] - spans.from[n]) *
                                sizeof(std::uint32_t));
            }
        }
        previousSy = sy;
    }
    return BLIT_OK;
}

int ColorFill(PixelSurface& dst, std::uint8_t value) {
    if (!dst.IsCreated()) {
        return BLIT_NO_SURFACE;
    }
    if (dst.IsLost()) {
        return BLIT_SURFACE_LOST;
    }
    std::memset(dst.Pixels(), value,
                static_cast<std::size_t>(dst.Width()) * static_cast<std::size_t>(dst.Height()));
    return BLIT_OK;
}

} // namespace host
