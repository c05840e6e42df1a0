// The copies work several pixels at a time; here they are held against the plainest possible
// copy, pixel by pixel, over seeded random surfaces, rectangles and keys, and over the shapes
// the game draws (star layers, sprites, explosions, the presented playfields).
#include "host/video/Blit.h"
#include "host/video/PixelSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

namespace {

using host::PixelSurface;
using host::Rect;

// Both reference copies ask this before they look at a rectangle. A surface that was never created
// outranks a lost one, so a pair with one of each answers BLIT_NO_SURFACE.
int SurfaceCheck(const PixelSurface& dst, const PixelSurface& src) {
    if (!dst.IsCreated() || !src.IsCreated()) {
        return host::BLIT_NO_SURFACE;
    }
    if (dst.IsLost() || src.IsLost()) {
        return host::BLIT_SURFACE_LOST;
    }
    return host::BLIT_OK;
}

// Right and bottom are exclusive, so they may equal the width and height. An inverted rectangle
// can pass this test, which is why the callers also ask Empty.
bool Inside(const Rect& r, const PixelSurface& s) {
    return r.left >= 0 && r.top >= 0 && r.right <= s.Width() && r.bottom <= s.Height();
}

// Inverted rectangles count as empty along with those of zero width or height. Past this check the
// extents are at least 1, so the scaling below can divide by them.
bool Empty(const Rect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Row by row from the top; a row is read whole before it is written when unkeyed (a move),
// pixel by pixel from the left when keyed.
int ReferenceBltFast(PixelSurface& dst, int x, int y, const PixelSurface& src, const Rect& r,
                     bool useKey) {
    // The state of the surfaces is judged before the rectangle: a lost surface with a bad
    // rectangle reports the loss. The random tests compare return codes, so this order is part of
    // what they hold the copies to.
    const int check = SurfaceCheck(dst, src);
    if (check != host::BLIT_OK) {
        return check;
    }
    if (Empty(r) || !Inside(r, src)) {
        return host::BLIT_INVALID_RECT;
    }
    // The subtraction cannot overflow, since the rectangle is already known to lie inside the
    // source. The 64-bit type is for the sums in the next check: x near INT_MAX plus a width would
    // overflow an int.
    const std::int64_t w = r.right - r.left;
    const std::int64_t h = r.bottom - r.top;
    // There is no clipping here: one column or row too many refuses the whole copy before anything
    // is written. A copy ending exactly at the edge still fits.
    if (x < 0 || y < 0 || x + w > dst.Width() || y + h > dst.Height()) {
        return host::BLIT_INVALID_RECT;
    }
    // Leaving out value 0 takes both the caller's request and a key on the source. With either one
    // missing, zeros are copied like other values.
    const bool keyed = useKey && src.HasColorKey();
    std::vector<std::uint8_t> row(static_cast<std::size_t>(w));
    // The order of rows shows when a surface is copied onto itself. Moving down by one row, row 0
    // lands on row 1 before row 1 is read, so its pixels travel on to row 2 where the columns
    // overlap.
    for (int j = 0; j < h; ++j) {
        if (keyed) {
            // Reading and writing alternate here, so an overlap to the right repeats pixels. With
            // a shift of 3, the value of column 0 is put in column 3, read again from there and
            // put in column 6.
            for (int i = 0; i < w; ++i) {
                const std::uint8_t v = src.At(r.left + i, r.top + j);
                if (v != 0) {
                    dst.Row(y + j)[x + i] = v;
                }
            }
            continue;
        }
        // Taking the row into the buffer first lets it overlap its own target sideways without
        // reading pixels it has just written.
        for (int i = 0; i < w; ++i) {
            row[i] = src.At(r.left + i, r.top + j);
        }
        for (int i = 0; i < w; ++i) {
            dst.Row(y + j)[x + i] = row[i];
        }
    }
    return host::BLIT_OK;
}

// Every visible destination pixel in order, its source found by the scaling rule itself.
int ReferenceBlt(PixelSurface& dst, const Rect& d, const PixelSurface& src, const Rect& s,
                 bool useKey, bool clip) {
    const int check = SurfaceCheck(dst, src);
    if (check != host::BLIT_OK) {
        return check;
    }
    // Clipping excuses neither an empty rectangle nor a source that leaves its surface. It applies
    // to the destination alone.
    if (Empty(s) || !Inside(s, src) || Empty(d)) {
        return host::BLIT_INVALID_RECT;
    }
    if (!clip && !Inside(d, dst)) {
        return host::BLIT_INVALID_RECT;
    }
    const bool keyed = useKey && src.HasColorKey();
    const std::int64_t sw = s.right - s.left;
    const std::int64_t sh = s.bottom - s.top;
    // Widened before subtracting, because a clipped destination may have corners anywhere in the
    // int range: from INT_MIN to INT_MAX the width is 4294967295, too large for an int.
    const std::int64_t dw = static_cast<std::int64_t>(d.right) - d.left;
    const std::int64_t dh = static_cast<std::int64_t>(d.bottom) - d.top;
    // The loops run over the part of the destination that is on the surface. If it lies wholly
    // outside, they do nothing and the result is still BLIT_OK.
    const int top = std::max(d.top, 0);
    const int bottom = std::min(d.bottom, dst.Height());
    const int left = std::max(d.left, 0);
    const int right = std::min(d.right, dst.Width());
    for (int y = top; y < bottom; ++y) {
        // The distance is measured from the unclipped top, so cutting rows off does not shift the
        // picture. It is at least 0 and less than dh, so the division rounds down and the result
        // stays above s.bottom.
        const int sy = s.top + static_cast<int>(((static_cast<std::int64_t>(y) - d.top) * sh) / dh);
        for (int x = left; x < right; ++x) {
            // For 239 source columns shown over 240, columns 0 and 1 both give 0 (239 / 240 rounds
            // down), column 2 gives 1 (478 / 240), and the last, 239, gives 238.
            const int sx =
                s.left + static_cast<int>(((static_cast<std::int64_t>(x) - d.left) * sw) / dw);
            // The pixel is fetched just before it is written, not from a saved picture. When
            // source and destination are the same surface, later pixels see what earlier ones
            // wrote.
            const std::uint8_t v = src.At(sx, sy);
            if (!keyed || v != 0) {
                dst.Row(y)[x] = v;
            }
        }
    }
    return host::BLIT_OK;
}

// Random values of which about zeroPercent in a hundred are value 0.
void Fill(PixelSurface& s, std::mt19937& rng, int zeroPercent) {
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            // The draw lies in 0 to 99, so a share of 0 yields no zeros and a share of 100 nothing
            // else.
            const bool zero = static_cast<int>(rng() % 100) < zeroPercent;
            // The other values run from 1 to 255. Leaving 0 out keeps the share exact, and it
            // matters because 0 is the value a keyed copy skips.
            s.Row(y)[x] = zero ? 0 : static_cast<std::uint8_t>(1 + rng() % 255);
        }
    }
}

// Draws from the caller's generator, so an added or removed call changes all later surfaces of
// that test. EXPECT is used because the fatal ASSERT forms cannot stand in a function that returns
// a value.
PixelSurface Random(int w, int h, std::mt19937& rng, int zeroPercent) {
    PixelSurface s;
    EXPECT_TRUE(s.Create(w, h));
    Fill(s, rng, zeroPercent);
    return s;
}

// The key and lost flags go along with the pixels. The tests that copy a surface onto itself need
// this: there the target is the source too, and without its key the reference would copy zeros
// that the other copy skips.
PixelSurface Copy(const PixelSurface& from) {
    PixelSurface s;
    EXPECT_TRUE(s.Create(from.Width(), from.Height()));
    std::copy(from.Pixels(), from.Pixels() + from.Width() * from.Height(), s.Pixels());
    s.SetColorKey(from.HasColorKey());
    s.SetLost(from.IsLost());
    return s;
}

// The index of the first pixel where the two differ, or -1.
int FirstDifference(const PixelSurface& a, const PixelSurface& b) {
    // The bounds come from the first surface, so both must have the same size. The index counts
    // along the rows: in a surface 90 wide, 95 means column 5 of row 1.
    const int n = a.Width() * a.Height();
    for (int i = 0; i < n; ++i) {
        if (a.Pixels()[i] != b.Pixels()[i]) {
            return i;
        }
    }
    return -1;
}

// Both ends can come up: for -1 and 3 the remainder is 0 to 4, giving -1 to 3. The high end must
// not be below the low one, or the divisor may become 0.
int Between(std::mt19937& rng, int low, int high) {
    return low + static_cast<int>(rng() % static_cast<unsigned>(high - low + 1));
}

// Percentages of value 0, from a source with nothing to leave out to one with nothing to draw. At
// 90 and 99 a few lone values stand in long stretches of zeros.
const int ZERO_SHARES[] = {0, 30, 50, 90, 99, 100};

TEST(BlitEquivalence, BltFastMatchesThePixelByPixelCopyOnRandomCases) {
    std::mt19937 rng(20240611u);
    for (int c = 0; c < 3000; ++c) {
        const int zeros = ZERO_SHARES[rng() % std::size(ZERO_SHARES)];
        PixelSurface src = Random(Between(rng, 1, 90), Between(rng, 1, 12), rng, zeros);
        // Three sources in four carry the key and two calls in three ask for it, so about half of
        // the cases really take the keyed way.
        src.SetColorKey(rng() % 4 != 0);
        const PixelSurface start = Random(Between(rng, 1, 90), Between(rng, 1, 12), rng, 20);
        // Rectangles mostly inside, now and then empty or a little outside.
        Rect r;
        // A start of -1 or of the full width lies just outside, and the extents drawn next can be
        // 0. Cases that must be refused thus turn up among those that are copied.
        r.left = Between(rng, -1, src.Width());
        r.top = Between(rng, -1, src.Height());
        r.right = r.left + Between(rng, 0, src.Width() + 1);
        r.bottom = r.top + Between(rng, 0, src.Height() + 1);
        const int x = Between(rng, -1, start.Width());
        const int y = Between(rng, -1, start.Height());
        const bool useKey = rng() % 3 != 0;

        // Both copies start from the same target, so a difference afterwards can come from the
        // copying alone.
        PixelSurface fast = Copy(start);
        PixelSurface slow = Copy(start);
        // The results are compared as well as the pixels. Where the reference refuses, it has
        // written nothing, so a partial copy before a refusal fails the test too.
        const int got = host::BltFast(fast, x, y, src, r, useKey);
        const int want = ReferenceBltFast(slow, x, y, src, r, useKey);
        ASSERT_EQ(got, want) << "case " << c;
        ASSERT_EQ(FirstDifference(fast, slow), -1) << "case " << c;
    }
}

TEST(BlitEquivalence, KeyedBltFastAtEveryWidthAndAlignment) {
    // Widths and offsets that start and end every way around the eight- and thirty-two-value
    // steps, with a single value set at each place in turn among zeros, and the reverse.
    std::mt19937 rng(7u);
    // 80 columns are just enough: the last source rectangle starts at 8 and is 72 wide. The target
    // is filled without zeros, so a zero copied by mistake changes it visibly.
    PixelSurface src = Random(80, 3, rng, 60);
    src.SetColorKey(true);
    const PixelSurface start = Random(90, 3, rng, 0);
    for (int width = 1; width <= 72; ++width) {
        for (int offset = 0; offset < 9; ++offset) {
            PixelSurface fast = Copy(start);
            PixelSurface slow = Copy(start);
            const Rect r{offset, 0, offset + width, 3};
            // The target column falls from 9 to 1 as the source column rises from 0 to 8, so the
            // two sides change their alignment against each other as well.
            ASSERT_EQ(host::BltFast(fast, 9 - offset, 0, src, r, true), host::BLIT_OK);
            ASSERT_EQ(ReferenceBltFast(slow, 9 - offset, 0, src, r, true), host::BLIT_OK);
            ASSERT_EQ(FirstDifference(fast, slow), -1) << width << " at " << offset;
        }
    }
    // 40 places cover one step of thirty-two values and one of eight after it.
    for (int lone = 0; lone < 40; ++lone) {
        for (std::uint8_t background : {std::uint8_t{0}, std::uint8_t{0x80}}) {
            PixelSurface one;
            ASSERT_TRUE(one.Create(40, 1));
            std::fill(one.Pixels(), one.Pixels() + 40, background);
            // A test for zeros done on several values at once often uses the top bit of each as
            // its mark, which makes 0x80 the value most easily taken for 0 or for that mark.
            one.Row(0)[lone] = background == 0 ? 0x80 : 0; // 0x80: only the top bit set
            one.SetColorKey(true);
            PixelSurface fast = Copy(start);
            PixelSurface slow = Copy(start);
            ASSERT_EQ(host::BltFast(fast, 1, 1, one, Rect{0, 0, 40, 1}, true), host::BLIT_OK);
            ASSERT_EQ(ReferenceBltFast(slow, 1, 1, one, Rect{0, 0, 40, 1}, true), host::BLIT_OK);
            ASSERT_EQ(FirstDifference(fast, slow), -1) << lone << " " << int(background);
        }
    }
}

TEST(BlitEquivalence, BltFastOfASurfaceOntoItselfReadsWhatItWrote) {
    struct SelfCase {
        int x;
        int y;
        Rect r;
    };
    // Overlapping to the left and right, above and below, by less and more than eight.
    const SelfCase cases[] = {
        {3, 0, {0, 0, 40, 4}},  {0, 0, {3, 0, 43, 4}},  {10, 1, {0, 0, 40, 4}},
        {1, 2, {2, 0, 50, 5}},  {2, 0, {1, 3, 50, 6}},  {0, 0, {0, 0, 50, 6}},
        {17, 0, {0, 1, 33, 6}}, {0, 1, {17, 0, 50, 5}},
    };
    std::mt19937 rng(11u);
    for (const SelfCase& c : cases) {
        // The two ways treat an overlap differently: unkeyed rows are read whole and move intact,
        // while keyed pixels can be read again after being overwritten. Each needs its own
        // comparison.
        for (bool useKey : {false, true}) {
            PixelSurface fast = Random(50, 6, rng, 40);
            fast.SetColorKey(true);
            // Taken before the first write, since the copy below changes the surface it reads
            // from.
            PixelSurface slow = Copy(fast);
            // The codes are compared with each other and not with BLIT_OK, so a rectangle that
            // does not fit must be refused by both.
            ASSERT_EQ(host::BltFast(fast, c.x, c.y, fast, c.r, useKey),
                      ReferenceBltFast(slow, c.x, c.y, slow, c.r, useKey));
            ASSERT_EQ(FirstDifference(fast, slow), -1) << c.x << "," << c.y << " " << useKey;
        }
    }
}

TEST(BlitEquivalence, BltMatchesThePixelByPixelScalingOnRandomCases) {
    std::mt19937 rng(19970401u);
    for (int c = 0; c < 3000; ++c) {
        const int zeros = ZERO_SHARES[rng() % std::size(ZERO_SHARES)];
        PixelSurface src = Random(Between(rng, 1, 60), Between(rng, 1, 40), rng, zeros);
        src.SetColorKey(rng() % 4 != 0);
        const PixelSurface start = Random(Between(rng, 1, 100), Between(rng, 1, 50), rng, 20);
        Rect s;
        s.left = Between(rng, -1, src.Width() - 1);
        s.top = Between(rng, -1, src.Height() - 1);
        // The right edge can pass the surface by one column at most: with width 10 and left 4, the
        // extent is 0 to 7 and right at most 11. The max keeps a left of -1 from changing that
        // limit.
        s.right = s.left + Between(rng, 0, src.Width() - std::max(s.left, 0) + 1);
        s.bottom = s.top + Between(rng, 0, src.Height() - std::max(s.top, 0) + 1);
        // Destinations from a third of the source to four times it, partly outside at times.
        Rect d;
        d.left = Between(rng, -20, start.Width());
        d.top = Between(rng, -20, start.Height());
        d.right = d.left + Between(rng, 0, 4 * src.Width());
        d.bottom = d.top + Between(rng, 0, 4 * src.Height());
        const bool useKey = rng() % 2 != 0;
        // Half of the cases run without clipping, so a destination that hangs over the edge must
        // be refused there and cut in the others.
        const bool clip = rng() % 2 != 0;

        PixelSurface fast = Copy(start);
        PixelSurface slow = Copy(start);
        const int got = host::Blt(fast, d, src, s, useKey, clip);
        const int want = ReferenceBlt(slow, d, src, s, useKey, clip);
        ASSERT_EQ(got, want) << "case " << c;
        ASSERT_EQ(FirstDifference(fast, slow), -1) << "case " << c;
    }
}

// One scaled copy that has to succeed: the sizes of both surfaces, the rectangles s and d on them,
// and the two flags. The text names the case when it fails.
struct ScaledCase {
    const char* what;
    int srcW, srcH;
    Rect s;
    int dstW, dstH;
    Rect d;
    bool useKey;
    bool clip;
};

TEST(BlitEquivalence, BltMatchesThePixelByPixelScalingOnTheGamesShapes) {
    // In the case far larger than the window, the destination is 2147483647 wide and starts at
    // -1073741824, so each visible pixel shows source pixel (15, 15). In the wide cases 7930
    // columns fill 8000, so 70 of them appear twice and break the row into many short runs.
    const ScaledCase cases[] = {
        {"playfield shown a pixel larger",
         240,
         320,
         {0, 0, 239, 319},
         480,
         320,
         {240, 0, 480, 320},
         false,
         true},
        {"playfield doubled", 240, 320, {0, 0, 239, 319}, 960, 640, {0, 0, 480, 640}, false, true},
        {"playfield shrunk", 240, 320, {0, 0, 239, 319}, 300, 200, {150, 0, 300, 200}, false, true},
        {"playfield in an odd window",
         240,
         320,
         {0, 0, 239, 319},
         1001,
         777,
         {500, 0, 1001, 777},
         false,
         true},
        {"explosion enlarged", 246, 126, {0, 0, 50, 50}, 240, 320, {20, 30, 141, 151}, true, false},
        {"explosion shrunk", 246, 126, {0, 0, 50, 50}, 240, 320, {3, 5, 33, 35}, true, false},
        {"explosion cut at the corner",
         246,
         126,
         {9, 7, 50, 50},
         240,
         320,
         {0, 0, 44, 47},
         true,
         false},
        {"keyed into a clipped window",
         60,
         60,
         {0, 0, 60, 60},
         100,
         100,
         {-37, -5, 123, 180},
         true,
         true},
        {"far larger than the window",
         30,
         30,
         {0, 0, 30, 30},
         64,
         64,
         {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2},
         false,
         true},
        {"one column and one row", 10, 10, {4, 4, 5, 5}, 64, 64, {1, 2, 50, 60}, true, false},
        // Many runs of following columns: more than are copied run by run.
        {"wide and almost its own size",
         8000,
         2,
         {0, 0, 7930, 2},
         8000,
         3,
         {0, 0, 8000, 3},
         false,
         false},
        {"wide, keyed, almost its own size",
         8000,
         2,
         {0, 0, 7930, 2},
         8000,
         3,
         {0, 0, 8000, 3},
         true,
         false},
    };
    std::mt19937 rng(5u);
    for (const ScaledCase& c : cases) {
        for (int zeros : {0, 50, 98}) {
            PixelSurface src = Random(c.srcW, c.srcH, rng, zeros);
            // The source has its key in each case, so the useKey of the case alone decides whether
            // zeros are left out.
            src.SetColorKey(true);
            const PixelSurface start = Random(c.dstW, c.dstH, rng, 10);
            PixelSurface fast = Copy(start);
            PixelSurface slow = Copy(start);
            // Success is demanded of both copies. Comparing the codes alone would let a shape pass
            // that both refuse, with two untouched targets.
            ASSERT_EQ(host::Blt(fast, c.d, src, c.s, c.useKey, c.clip), host::BLIT_OK) << c.what;
            ASSERT_EQ(ReferenceBlt(slow, c.d, src, c.s, c.useKey, c.clip), host::BLIT_OK) << c.what;
            ASSERT_EQ(FirstDifference(fast, slow), -1) << c.what << ", " << zeros << "% zero";
        }
    }
}

TEST(BlitEquivalence, BltAtEveryWindowWidthFromHalfToMoreThanTwiceTheSource) {
    // Every ratio a resized window can give a playfield row, from 120 to 500 columns out of 239:
    // runs of following columns, pairs, threes and singles fall at every place in a word.
    std::mt19937 rng(9u);
    // Three rows are stretched over seven, so source rows 0, 1 and 2 are shown three, two and two
    // times. Column 239 exists but lies outside the rectangle.
    PixelSurface src = Random(240, 3, rng, 30);
    src.SetColorKey(true);
    for (int width = 120; width <= 500; ++width) {
        for (bool useKey : {false, true}) {
            // The target is 500 wide at each step, and the comparison covers all of it, so writing
            // past a narrower window is noticed.
            const PixelSurface start = Random(500, 7, rng, 0);
            PixelSurface fast = Copy(start);
            PixelSurface slow = Copy(start);
            const Rect d{0, 0, width, 7};
            ASSERT_EQ(host::Blt(fast, d, src, Rect{0, 0, 239, 3}, useKey, true), host::BLIT_OK);
            ASSERT_EQ(ReferenceBlt(slow, d, src, Rect{0, 0, 239, 3}, useKey, true), host::BLIT_OK);
            ASSERT_EQ(FirstDifference(fast, slow), -1) << width << " keyed " << useKey;
        }
    }
}

TEST(BlitEquivalence, BltOfASurfaceOntoItselfReadsWhatItWrote) {
    // With these lists a surface is enlarged, shrunk and copied at its own size onto itself. For
    // the first pair unkeyed, target (6, 3) reads (2, 1), which by then holds what was at (0, 0),
    // so the order of writing shows in the result.
    const Rect sources[] = {{0, 0, 20, 10}, {5, 2, 25, 12}, {10, 0, 40, 20}};
    const Rect destinations[] = {{2, 1, 42, 21}, {0, 0, 10, 5}, {7, 3, 27, 13}};
    std::mt19937 rng(3u);
    for (const Rect& s : sources) {
        for (const Rect& d : destinations) {
            for (bool useKey : {false, true}) {
                PixelSurface fast = Random(48, 24, rng, 40);
                fast.SetColorKey(true);
                PixelSurface slow = Copy(fast);
                ASSERT_EQ(host::Blt(fast, d, fast, s, useKey, false),
                          ReferenceBlt(slow, d, slow, s, useKey, false));
                ASSERT_EQ(FirstDifference(fast, slow), -1);
            }
        }
    }
}

} // namespace
