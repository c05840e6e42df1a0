// The generated bitmaps and icons, read back from the files the generator writes.
#include "host/bmp/BmpReader.h"
#include "support/ScratchFolder.h"
#include "tools/resgen/ResourceSink.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

struct Bitmap {
    int width = 0, height = 0, bits = 0;
    std::vector<std::array<std::uint8_t, 3>> table; // red, green, blue
    std::vector<std::uint8_t> pixels;               // top row first
    int At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// A plain reader for the uncompressed 4- and 8-bit files the generator writes.
Bitmap Decode(const Bytes& b) {
    Bitmap bmp;
    EXPECT_GE(b.size(), 54u);
    if (b.size() < 54) {
        return bmp;
    }
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le32(b, 2), b.size());
    std::uint32_t offset = Le32(b, 10);
    std::uint32_t header = Le32(b, 14);
    EXPECT_EQ(header, 40u);
    bmp.width = static_cast<int>(Le32(b, 18));
    bmp.height = static_cast<int>(Le32(b, 22));
    bmp.bits = b[28] | b[29] << 8;
    EXPECT_EQ(Le32(b, 30), 0u) << "no compression";
    std::uint32_t colors = Le32(b, 46);
    EXPECT_EQ(colors, 1u << bmp.bits);
    for (std::uint32_t i = 0; i < colors; ++i) {
        std::size_t at = 14 + header + i * 4;
        bmp.table.push_back({b[at + 2], b[at + 1], b[at]});
    }
    EXPECT_EQ(offset, 14 + header + colors * 4) << "rows follow the colour table";
    std::size_t rowBytes =
        ((static_cast<std::size_t>(bmp.width) * static_cast<std::size_t>(bmp.bits) + 31) / 32) * 4;
    EXPECT_EQ(b.size(), offset + rowBytes * static_cast<std::size_t>(bmp.height));
    if (b.size() < offset + rowBytes * static_cast<std::size_t>(bmp.height)) {
        return bmp;
    }
    bmp.pixels.resize(static_cast<std::size_t>(bmp.width * bmp.height));
    for (int y = 0; y < bmp.height; ++y) {
        std::size_t row = offset + rowBytes * static_cast<std::size_t>(bmp.height - 1 - y);
        for (int x = 0; x < bmp.width; ++x) {
            int v = bmp.bits == 8
                        ? b[row + static_cast<std::size_t>(x)]
                        : (b[row + static_cast<std::size_t>(x / 2)] >> (x % 2 ? 0 : 4)) & 15;
            bmp.pixels[static_cast<std::size_t>(y * bmp.width + x)] = static_cast<std::uint8_t>(v);
        }
    }
    return bmp;
}

class Pictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = new ScratchFolder;
        s_dir = s_folder->Path();
        ResourceSink sink(s_dir.string());
        GeneratePictures(sink);
        ASSERT_TRUE(sink.WriteManifest());
        ASSERT_TRUE(sink.Ok());
    }
    static void TearDownTestSuite() {
        delete s_folder;
        s_folder = nullptr;
    }

    static Bitmap Load(int id) {
        return Decode(ReadAll(s_dir / ("bitmap-" + std::to_string(id) + ".bmp")));
    }

    // Non-black pixels in a rectangle (left, top, right, bottom; right and bottom exclusive).
    static int Opaque(const Bitmap& b, int l, int t, int r, int bo) {
        int n = 0;
        for (int y = t; y < bo; ++y) {
            for (int x = l; x < r; ++x) {
                n += b.At(x, y) != 0 ? 1 : 0;
            }
        }
        return n;
    }

    static ScratchFolder* s_folder;
    static std::filesystem::path s_dir;
};

ScratchFolder* Pictures::s_folder = nullptr;
std::filesystem::path Pictures::s_dir;

TEST_F(Pictures, EveryBitmapHasItsSizeAndDepth) {
    struct Expect {
        int id, width, height, bits;
    };
    const Expect table[] = {{131, 247, 127, 8}, {135, 50, 320, 8},  {152, 210, 116, 8},
                            {158, 212, 116, 8}, {159, 640, 480, 8}, {161, 257, 300, 8},
                            {164, 480, 320, 8}, {165, 120, 55, 4},  {170, 374, 374, 8},
                            {175, 233, 10, 8}};
    for (const Expect& e : table) {
        SCOPED_TRACE(e.id);
        Bitmap b = Load(e.id);
        EXPECT_EQ(b.width, e.width);
        EXPECT_EQ(b.height, e.height);
        EXPECT_EQ(b.bits, e.bits);
        EXPECT_EQ(b.pixels.size(), static_cast<std::size_t>(e.width * e.height));
        // The game's own reader takes the file as it is and sees the same picture.
        Bytes file = ReadAll(s_dir / ("bitmap-" + std::to_string(e.id) + ".bmp"));
        static host::DecodedBitmap game;
        const char* problem = host::ReadBmp(file.data(), file.size(), &game);
        EXPECT_EQ(problem, nullptr) << (problem ? problem : "");
        EXPECT_EQ(game.width, e.width);
        EXPECT_EQ(game.height, e.height);
        EXPECT_EQ(game.bitsPerPixel, e.bits);
        EXPECT_EQ(game.pixels, b.pixels);
    }
    std::string manifest;
    for (std::uint8_t c : ReadAll(s_dir / "manifest.txt")) {
        manifest += static_cast<char>(c);
    }
    for (const Expect& e : table) {
        EXPECT_NE(manifest.find("BITMAP " + std::to_string(e.id) + " "), std::string::npos) << e.id;
    }
}

TEST_F(Pictures, AllEightBitBitmapsShareOnePaletteWithTheStaticColours) {
    Bitmap palette = Load(131);
    ASSERT_EQ(palette.table.size(), 256u);
    const std::map<int, std::array<std::uint8_t, 3>> statics = {
        {0, {0, 0, 0}},         {1, {128, 0, 0}},       {2, {0, 128, 0}},
        {3, {128, 128, 0}},     {4, {0, 0, 128}},       {5, {128, 0, 128}},
        {6, {0, 128, 128}},     {7, {192, 192, 192}},   {8, {192, 220, 192}},
        {9, {166, 202, 240}},   {246, {255, 251, 240}}, {247, {160, 160, 164}},
        {248, {128, 128, 128}}, {249, {255, 0, 0}},     {250, {0, 255, 0}},
        {251, {255, 255, 0}},   {252, {0, 0, 255}},     {253, {255, 0, 255}},
        {254, {0, 255, 255}},   {255, {255, 255, 255}}};
    for (const auto& [index, rgb] : statics) {
        EXPECT_EQ(palette.table[static_cast<std::size_t>(index)], rgb) << "entry " << index;
    }
    std::set<std::array<std::uint8_t, 3>> seen;
    for (std::size_t i = 0; i < 256; ++i) {
        EXPECT_TRUE(seen.insert(palette.table[i]).second) << "entry " << i << " repeats a colour";
        if (i != 0) {
            EXPECT_NE(palette.table[i], (std::array<std::uint8_t, 3>{0, 0, 0})) << "entry " << i;
        }
    }
    for (int id : {135, 152, 158, 159, 161, 164, 170, 175}) {
        EXPECT_EQ(Load(id).table, palette.table) << id;
    }
    EXPECT_EQ(Decode(ReadAll(s_dir / "contact-sheet.bmp")).table, palette.table);
}

TEST_F(Pictures, ShipSheetHasEveryFrameItsHitPictureTheRingAndTheExplosions) {
    Bitmap b = Load(131);
    const int frames[8][4] = {{0, 0, 31, 31},    {32, 0, 63, 31},   {127, 0, 156, 31},
                              {157, 0, 186, 31}, {189, 0, 217, 31}, {217, 0, 245, 31},
                              {64, 0, 94, 31},   {96, 0, 126, 31}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f[0]);
        int area = (f[2] - f[0]) * (f[3] - f[1]);
        EXPECT_GT(Opaque(b, f[0], f[1], f[2], f[3]), area / 5);
        EXPECT_GT(Opaque(b, f[0], f[1] + 95, f[2], f[3] + 95), area / 5);
        // The hit picture differs from the ship it stands for.
        int differ = 0;
        for (int y = f[1]; y < f[3]; ++y) {
            for (int x = f[0]; x < f[2]; ++x) {
                differ += b.At(x, y) != b.At(x, y + 95) ? 1 : 0;
            }
        }
        EXPECT_GT(differ, area / 10);
        // It is the same ship flashing: the same cells, each at least as light as the ship's
        // own, and clearly lighter on the whole, with no new hue (a white flash lifts every
        // channel).
        int lighter = 0;
        int ship = 0;
        for (int y = f[1]; y < f[3]; ++y) {
            for (int x = f[0]; x < f[2]; ++x) {
                EXPECT_EQ(b.At(x, y) != 0, b.At(x, y + 95) != 0) << x << "," << y;
                if (b.At(x, y) == 0 || b.At(x, y + 95) == 0) {
                    continue;
                }
                const auto& c = b.table[static_cast<std::size_t>(b.At(x, y))];
                const auto& h = b.table[static_cast<std::size_t>(b.At(x, y + 95))];
                for (int ch = 0; ch < 3; ++ch) {
                    EXPECT_GE(h[ch] + 24, c[ch]) << x << "," << y;
                }
                ++ship;
                lighter += (h[0] + h[1] + h[2]) >= (c[0] + c[1] + c[2]) + 150 ? 1 : 0;
            }
        }
        EXPECT_GT(lighter, ship / 2);
    }
    // Player 1's straight, left and right frames are different pictures.
    int differ = 0;
    for (int y = 0; y < 31; ++y) {
        for (int x = 0; x < 28; ++x) {
            differ += b.At(x, y) != b.At(127 + x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(differ, 50);
    EXPECT_GT(Opaque(b, 0, 37, 63, 94), 150);            // shield ring
    EXPECT_GT(Opaque(b, 64, 32, 126, 93), 62 * 61 / 3);  // large explosion
    EXPECT_GT(Opaque(b, 127, 32, 177, 82), 50 * 50 / 3); // small explosion
}

TEST_F(Pictures, ShotSheetHasEveryKindTheBeamAndTheDivider) {
    Bitmap b = Load(135);
    const int kinds[7][4] = {{0, 0, 9, 9},     {36, 0, 42, 32},  {0, 33, 4, 49}, {7, 62, 13, 68},
                             {10, 33, 29, 52}, {17, 62, 23, 68}, {5, 38, 9, 55}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k[0] * 1000 + k[1]);
        // The player's own shot is slim; every other picture fills a good part of its box.
        int share = k[0] == 0 && k[1] == 0 ? 4 : 3;
        EXPECT_GT(Opaque(b, k[0], k[1], k[2], k[3]), (k[2] - k[0]) * (k[3] - k[1]) / share);
    }
    // Beam and divider are copied without the colour key: every pixel must be drawn.
    EXPECT_EQ(Opaque(b, 39, 0, 41, 320), 2 * 320);
    EXPECT_EQ(Opaque(b, 42, 0, 44, 319), 2 * 319);
    // The beam: a near-white core column beside a saturated cyan glow column.
    for (int y = 0; y < 320; ++y) {
        const auto& core = b.table[static_cast<std::size_t>(b.At(39, y))];
        const auto& glow = b.table[static_cast<std::size_t>(b.At(40, y))];
        EXPECT_GE(std::min({core[0], core[1], core[2]}), 210) << y;
        EXPECT_GT(glow[1], glow[0] + 100) << y;
        EXPECT_GT(glow[2], glow[0] + 100) << y;
    }
}

TEST_F(Pictures, ThreatShotsAreWarmAndOutlinedDarkAndThePlayersShotIsCool) {
    Bitmap b = Load(135);
    auto colour = [&](int x, int y) { return b.table[static_cast<std::size_t>(b.At(x, y))]; };
    auto light = [&](int x, int y) {
        const auto c = colour(x, y);
        return (2 * c[0] + 5 * c[1] + c[2]) / 8;
    };
    // Kinds 2 (drop), 3 (volley and burst), 4 (splitting), 5 (spiral), 6 (rising).
    const int threats[5][4] = {
        {0, 33, 4, 49}, {7, 62, 13, 68}, {10, 33, 29, 52}, {17, 62, 23, 68}, {5, 38, 9, 55}};
    std::vector<std::vector<int>> looks;
    for (const auto& k : threats) {
        SCOPED_TRACE(k[0] * 1000 + k[1]);
        int warm = 0;
        std::vector<int> look;
        for (int y = k[1]; y < k[3]; ++y) {
            for (int x = k[0]; x < k[2]; ++x) {
                look.push_back(b.At(x, y));
                if (b.At(x, y) == 0) {
                    continue;
                }
                // A pixel on the shape's rim (next to the clear or the box's edge) is dark.
                bool rim = false;
                for (const auto& d : {std::array<int, 2>{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    int nx = x + d[0];
                    int ny = y + d[1];
                    rim = rim || nx < k[0] || ny < k[1] || nx >= k[2] || ny >= k[3] ||
                          b.At(nx, ny) == 0;
                }
                if (rim) {
                    EXPECT_LT(light(x, y), 45) << x << "," << y;
                }
                const auto c = colour(x, y);
                warm += c[0] >= 200 && c[0] > c[2] + 40 ? 1 : 0;
            }
        }
        EXPECT_GE(warm, 4) << "bright and warm inside its outline";
        looks.push_back(look);
    }
    // No two threat kinds of the same size look alike: the two 6x6 shots (volley, spiral) and
    // the two needles (drop, rising) differ in many pixels.
    auto differ = [](const std::vector<int>& a, const std::vector<int>& c) {
        int n = 0;
        for (std::size_t i = 0; i < std::min(a.size(), c.size()); ++i) {
            n += a[i] != c[i] ? 1 : 0;
        }
        return n;
    };
    EXPECT_GT(differ(looks[1], looks[3]), 8);
    EXPECT_GT(differ(looks[0], looks[4]), 24);
    // The player's shot: cool colours only, bright in the middle.
    int bright = 0;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            if (b.At(x, y) == 0) {
                continue;
            }
            const auto c = colour(x, y);
            EXPECT_GE(c[2], c[0]) << x << "," << y;
            bright += light(x, y) > 200 ? 1 : 0;
        }
    }
    EXPECT_GE(bright, 4);
}

TEST_F(Pictures, HudSheetHasDistinctDigitsAndTwoColouredStrips) {
    Bitmap b = Load(152);
    const int winX[10] = {99, 1, 11, 23, 33, 44, 55, 66, 78, 88};
    // Shapes of a fixed size: GCC 12 at -O2 takes the comparison of two vectors of bytes for
    // a read of any length and warns; arrays compare over their known size.
    std::set<std::array<std::uint8_t, 19 * 9>> shapes;
    for (int d = 0; d < 10; ++d) {
        EXPECT_GT(Opaque(b, winX[d], 2, winX[d] + 9, 21), 20) << d;
        std::array<std::uint8_t, 19 * 9> shape{};
        std::size_t at = 0;
        for (int y = 2; y < 21; ++y) {
            for (int x = winX[d]; x < winX[d] + 9; ++x) {
                shape[at++] = b.At(x, y) != 0;
            }
        }
        shapes.insert(shape);
    }
    EXPECT_EQ(shapes.size(), 10u) << "every large digit has its own shape";
    for (int top : {38, 63, 86}) {
        std::set<std::array<std::uint8_t, 10 * 5>> small;
        for (int d = 0; d < 10; ++d) {
            int x = d == 0 ? 57 : 6 * d - 3;
            EXPECT_GT(Opaque(b, x, top, x + 5, top + 10), 8) << top << " " << d;
            std::array<std::uint8_t, 10 * 5> shape{};
            std::size_t at = 0;
            for (int y = top; y < top + 10; ++y) {
                for (int xx = x; xx < x + 5; ++xx) {
                    shape[at++] = static_cast<std::uint8_t>(b.At(xx, y));
                }
            }
            small.insert(shape);
        }
        EXPECT_EQ(small.size(), 10u) << top;
    }
    // Strips: the fill (x 0-99) bright, the empty track (x 100-200) dark, every pixel drawn,
    // and each fill in its gauge's colour: laser cyan, special yellow, damage red or orange.
    auto light = [&](int x, int y) {
        const auto& c = b.table[static_cast<std::size_t>(b.At(x, y))];
        return (2 * c[0] + 5 * c[1] + c[2]) / 8;
    };
    const int tops[3] = {52, 75, 98};
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        int top = tops[g];
        EXPECT_EQ(Opaque(b, 0, top, 201, top + 9), 201 * 9);
        for (int x = 50; x < 100; ++x) {
            EXPECT_GT(light(x, top + 3), 110) << x;
        }
        for (int x = 100; x <= 200; ++x) {
            for (int y = top + 1; y < top + 9; ++y) {
                EXPECT_LT(light(x, y), 50) << x << "," << y;
            }
        }
        for (int x : {55, 75, 95}) {
            const auto& c = b.table[static_cast<std::size_t>(b.At(x, top + 4))];
            if (g == 0) {
                EXPECT_GT(c[2], c[0] + 60) << x;
                EXPECT_GT(c[1], c[0] + 60) << x;
            } else if (g == 1) {
                EXPECT_GT(c[0], c[2] + 60) << x;
                EXPECT_GT(c[1], c[2] + 60) << x;
            } else {
                EXPECT_GT(c[0], c[1] + 40) << x;
                EXPECT_GT(c[0], c[2] + 60) << x;
            }
        }
    }
    // The digit cells are opaque: nothing shows through beside a number.
    for (int top : {38, 63, 86}) {
        for (int d = 0; d < 10; ++d) {
            int x = d == 0 ? 57 : 6 * d - 3;
            EXPECT_EQ(Opaque(b, x, top, x + 5, top + 10), 50) << top << " " << d;
        }
    }
}

// The status frame as the game shows it: the bitmap enlarged to 240x12 (sheet column d from
// bitmap column d * 233 / 240, row d from row d * 10 / 12), of which (0, 0, 239, 11) is copied.
class StatusSheet {
public:
    explicit StatusSheet(const Bitmap& b) : m_b(b) {}
    int Value(int x, int y) const { return m_b.At(x * 233 / 240, y * 10 / 12); }
    std::array<std::uint8_t, 3> Colour(int x, int y) const {
        return m_b.table[static_cast<std::size_t>(Value(x, y))];
    }
    // Another sheet pixel in the copied part comes from the same bitmap pixel.
    bool SharesItsBitmapPixel(int x, int y, bool (*with)(int, int)) const {
        for (int sy = 0; sy < 11; ++sy) {
            for (int sx = 0; sx < 239; ++sx) {
                if (sx * 233 / 240 == x * 233 / 240 && sy * 10 / 12 == y * 10 / 12 &&
                    with(sx, sy)) {
                    return true;
                }
            }
        }
        return false;
    }

private:
    const Bitmap& m_b;
};

// Where the gauges draw at playfield row 309 (sheet row 1): digit places at x 5, 85 and 165
// (three of 5 columns; a digit's strokes in box columns 1-3, rows 2-8; the first place holds
// only the 1 of 100) and 50-column bars at x 21, 103 and 185 (9 rows, the first under the
// rail).
bool GaugeShowsHere(int x, int y) {
    const int digits[3] = {5, 85, 165};
    const int bars[3] = {21, 103, 185};
    for (int g = 0; g < 3; ++g) {
        if (x >= bars[g] && x < bars[g] + 50 && y >= 2 && y < 10) {
            return true;
        }
        for (int p = 0; p < 3; ++p) {
            int left = digits[g] + 5 * p;
            if (x >= left + 1 && x <= left + 3 && y >= 3 && y <= 9) {
                // The first place only ever shows the 1 of 100: its stem.
                return p != 0 || x == left + 2;
            }
        }
    }
    return false;
}

bool NotGauge(int x, int y) {
    return !GaugeShowsHere(x, y);
}

TEST_F(Pictures, StatusFrameIsOpaqueExceptWhereTheGaugesShowWhenEnlarged) {
    Bitmap b = Load(175);
    StatusSheet sheet(b);
    int open = 0;
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 239; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            if (!GaugeShowsHere(x, y)) {
                // Palette value 0 is skipped by the keyed copy; black would become it.
                EXPECT_NE(sheet.Value(x, y), 0);
                const auto c = sheet.Colour(x, y);
                EXPECT_GT(c[0] + c[1] + c[2], 0);
            } else if (!sheet.SharesItsBitmapPixel(x, y, NotGauge)) {
                EXPECT_EQ(sheet.Value(x, y), 0);
                ++open;
            }
        }
    }
    EXPECT_GT(open, 3 * 50 * 8) << "every bar's window is open";
}

// A gauge's number as the game composes it at playfield rows 308-318 (sheet rows 0-10): the
// digits from the HUD sheet at row 309 in places x0, x0 + 5 and x0 + 10 without leading zeros,
// keyed, then the status frame over them, keyed. -1 marks the playfield left showing.
std::vector<int> ComposeNumber(const Bitmap& hud, const Bitmap& frame, int gauge, int value) {
    const int tops[3] = {38, 63, 86};
    const int x0s[3] = {5, 85, 165};
    std::vector<int> out(239 * 11, -1);
    const int places[3] = {value >= 100 ? 1 : -1,
                           value >= 100 ? 0 : (value >= 10 ? value / 10 : -1), value % 10};
    for (int p = 0; p < 3; ++p) {
        if (places[p] < 0) {
            continue;
        }
        int sx = places[p] == 0 ? 57 : 6 * places[p] - 3;
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 5; ++x) {
                int v = hud.At(sx + x, tops[gauge] + y);
                if (v != 0) {
                    out[static_cast<std::size_t>((1 + y) * 239 + x0s[gauge] + 5 * p + x)] = v;
                }
            }
        }
    }
    StatusSheet sheet(frame);
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 239; ++x) {
            if (sheet.Value(x, y) != 0) {
                out[static_cast<std::size_t>(y * 239 + x)] = sheet.Value(x, y);
            }
        }
    }
    return out;
}

TEST_F(Pictures, AnEmptyFirstDigitPlaceShowsNoDigitShape) {
    Bitmap hud = Load(152);
    Bitmap frame = Load(175);
    auto lit = [&](int v) {
        const auto& c = hud.table[static_cast<std::size_t>(v)];
        return (2 * c[0] + 5 * c[1] + c[2]) / 8 >= 90; // strokes, not their dark outline
    };
    const int tops[3] = {38, 63, 86};
    const int x0s[3] = {5, 85, 165};
    for (int g = 0; g < 3; ++g) {
        // Every digit's strokes span the three columns of its box.
        for (int d = 0; d < 10; ++d) {
            int sx = d == 0 ? 57 : 6 * d - 3;
            std::set<int> columns;
            for (int y = tops[g]; y < tops[g] + 10; ++y) {
                for (int x = sx; x < sx + 5; ++x) {
                    if (lit(hud.At(x, y))) {
                        columns.insert(x - sx);
                    }
                }
            }
            EXPECT_EQ(columns, (std::set<int>{1, 2, 3})) << g << " " << d;
        }
        // Below 100 the first place is empty: it shows nothing lit, and of the playfield under
        // it at most one column, narrower than any digit. At 100 its 1 shows.
        for (int value : {0, 7, 24, 54, 99, 100}) {
            SCOPED_TRACE(std::to_string(g) + ": " + std::to_string(value));
            std::vector<int> shown = ComposeNumber(hud, frame, g, value);
            std::set<int> playfield;
            int bright = 0;
            // Below the frame's steel rail (rows 0-1).
            for (int y = 2; y < 11; ++y) {
                for (int x = x0s[g]; x < x0s[g] + 5; ++x) {
                    int v = shown[static_cast<std::size_t>(y * 239 + x)];
                    if (v < 0) {
                        playfield.insert(x);
                    } else {
                        bright += lit(v) ? 1 : 0;
                    }
                }
            }
            if (value < 100) {
                EXPECT_LE(playfield.size(), 1u);
                EXPECT_EQ(bright, 0);
            } else {
                EXPECT_GE(bright, 5);
            }
        }
    }
}

TEST_F(Pictures, EveryStatusLabelSurvivesTheEnlargementWhole) {
    Bitmap b = Load(175);
    StatusSheet sheet(b);
    // Each label box: a dark column, the letter's three columns, a dark column; a margin row
    // over the letter and its five rows below it (the enlargement may double one of them).
    struct Label {
        int left, top;
        const char* rows[5];
    };
    const Label labels[3] = {{1, 3, {"#..", "#..", "#..", "#..", "###"}},
                             {75, 3, {"##.", "#.#", "##.", "#.#", "##."}},
                             {156, 3, {"##.", "#.#", "#.#", "#.#", "##."}}};
    for (const Label& l : labels) {
        SCOPED_TRACE(l.left);
        auto ink = [&](int x, int y) {
            const auto c = sheet.Colour(x, y);
            return sheet.Value(x, y) != 0 && std::max({c[0], c[1], c[2]}) > 150;
        };
        std::vector<std::string> seen;
        for (int y = l.top; y < l.top + 7; ++y) {
            EXPECT_FALSE(ink(l.left, y)) << "left margin, row " << y;
            EXPECT_FALSE(ink(l.left + 4, y)) << "right margin, row " << y;
            EXPECT_NE(sheet.Value(l.left, y), 0);
            EXPECT_NE(sheet.Value(l.left + 4, y), 0);
            std::string row;
            for (int x = l.left + 1; x <= l.left + 3; ++x) {
                row += ink(x, y) ? '#' : '.';
            }
            seen.push_back(row);
        }
        EXPECT_EQ(seen[0], "...");
        // The letter's rows in order, each whole, one of them shown twice.
        bool whole = false;
        for (int twice = 0; twice < 5 && !whole; ++twice) {
            bool same = true;
            int r = 0;
            for (int y = 1; y < 7; ++y) {
                same = same && seen[static_cast<std::size_t>(y)] == l.rows[r];
                if (y - 1 != twice) {
                    ++r;
                }
            }
            whole = same;
        }
        EXPECT_TRUE(whole) << seen[1] << " " << seen[2] << " " << seen[3] << " " << seen[4] << " "
                           << seen[5] << " " << seen[6];
    }
}

TEST_F(Pictures, EnemySheetCaptionsAndTitlePicturesAreWhereTheGameCopiesThem) {
    Bitmap enemies = Load(158);
    EXPECT_GT(Opaque(enemies, 0, 63, 50, 113), 50 * 50 / 2);
    EXPECT_GT(Opaque(enemies, 115, 65, 146, 95), 31 * 30 / 3);
    Bitmap captions = Load(159);
    const int rects[12][4] = {{42, 310, 235, 339}, {1, 155, 164, 181}, {1, 129, 223, 155},
                              {1, 1, 238, 26},     {1, 80, 234, 105},  {1, 308, 235, 339},
                              {1, 184, 238, 257},  {1, 27, 234, 52},   {1, 256, 238, 308},
                              {1, 53, 235, 78},    {242, 0, 412, 62},  {246, 65, 466, 123}};
    for (const auto& r : rects) {
        EXPECT_GT(Opaque(captions, r[0], r[1], r[2], r[3]), (r[2] - r[0]) * (r[3] - r[1]) / 10)
            << r[0] << "," << r[1];
    }
    Bitmap logo = Load(161);
    EXPECT_GT(Opaque(logo, 0, 0, 255, 250), 255 * 250 / 2);
    EXPECT_GT(Opaque(logo, 0, 256, 256, 299), 256 * 43 / 2);
    Bitmap credits = Load(170);
    const int bands[5][2] = {{0, 74}, {75, 132}, {133, 222}, {223, 297}, {298, 372}};
    for (const auto& band : bands) {
        EXPECT_GT(Opaque(credits, 0, band[0], 281, band[1]), 400) << band[0];
    }
    // The title's black parts let the star field and the ships show through.
    Bitmap title = Load(164);
    int opaque = Opaque(title, 0, 0, 480, 320);
    EXPECT_GT(opaque, 4000);
    EXPECT_LT(opaque, 480 * 320 / 3);
}

// The enemies' explosion (the 50x50 picture at 0, 63 of bitmap 158) is stretched over every
// exploding enemy. Alone it must read as a fireball with a hot centre; when a large rock
// bursts, the game draws it over each of the eight fragments at once, 18 pixels apart across
// and 13 down, 16 to 28 pixels wide as they grow, and those copies must join into one blast.
TEST_F(Pictures, TheEnemiesExplosionIsAFireballAloneAndOneBlastInABurst) {
    constexpr int kLeft = 0, kTop = 63, kSize = 50;
    Bitmap b = Load(158);
    auto value = [&](int x, int y) { return b.At(kLeft + x, kTop + y); };
    auto lightOf = [&](int v) {
        const auto& c = b.table[static_cast<std::size_t>(v)];
        return (2 * c[0] + 5 * c[1] + c[2]) / 8;
    };

    // Alone: a fireball whose middle (within 8 pixels of the centre) is all fire, holds its
    // brightest pixel and burns at least a quarter brighter than the fire beyond 16 pixels.
    int middle = 0, middleFire = 0, middleLight = 0, rimFire = 0, rimLight = 0;
    int brightest = 0, brightestInMiddle = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const int dx = 2 * x + 1 - kSize, dy = 2 * y + 1 - kSize; // half pixels
            const bool inMiddle = dx * dx + dy * dy < 16 * 16;
            middle += inMiddle ? 1 : 0;
            if (value(x, y) == 0) {
                continue;
            }
            const int l = lightOf(value(x, y));
            brightest = std::max(brightest, l);
            if (inMiddle) {
                ++middleFire;
                middleLight += l;
                brightestInMiddle = std::max(brightestInMiddle, l);
            } else if (dx * dx + dy * dy > 32 * 32) {
                ++rimFire;
                rimLight += l;
            }
        }
    }
    EXPECT_EQ(middleFire, middle);
    EXPECT_EQ(brightestInMiddle, brightest);
    ASSERT_GT(rimFire, 0);
    EXPECT_GE(4 * middleLight * rimFire, 5 * rimLight * middleFire)
        << "middle " << middleLight / std::max(middleFire, 1) << ", beyond 16 pixels "
        << rimLight / rimFire;

    // Flames that reach an edge go on at the opposite one, so copies side by side join there.
    for (bool across : {true, false}) {
        SCOPED_TRACE(across ? "left and right" : "top and bottom");
        int crossing = 0, oneSided = 0, step = 0;
        for (int i = 0; i < kSize; ++i) {
            int near = across ? value(0, i) : value(i, 0);
            int far = across ? value(kSize - 1, i) : value(i, kSize - 1);
            if (near != 0 && far != 0) {
                ++crossing;
                step = std::max(step, std::abs(lightOf(near) - lightOf(far)));
            } else if (near != 0 || far != 0) {
                ++oneSided;
            }
        }
        EXPECT_GE(crossing, 4);
        EXPECT_LE(oneSided, 2);
        EXPECT_LE(step, 48) << "the light steps across the seam";
    }

    // A burst: the eight copies drawn as the game draws them (each stretched to its place by
    // the nearest source pixel, the colour key left out), in a ring round the large rock's
    // middle. Between two neighbours that overlap by 5 pixels or more, the fire goes on
    // without a dark seam, and no copy's centre stands out from the fire round it: along the
    // line from one centre to the other (three pixels wide), the darkest point keeps a quarter
    // of the light at the centres or more.
    const int ring[8][2] = {{0, 0},   {18, 0}, {36, 0},  {0, 13},
                            {36, 13}, {0, 26}, {18, 26}, {36, 26}};
    const int neighbours[8][2] = {{0, 1}, {1, 2}, {5, 6}, {6, 7}, {0, 3}, {3, 5}, {2, 4}, {4, 7}};
    for (int size : {16, 20, 24, 28}) {
        SCOPED_TRACE(size);
        const int width = 36 + size, height = 26 + size;
        std::vector<int> burst(static_cast<std::size_t>(width * height), 0);
        for (const auto& at : ring) {
            for (int y = 0; y < size; ++y) {
                for (int x = 0; x < size; ++x) {
                    int v = value(x * kSize / size, y * kSize / size);
                    if (v != 0) {
                        burst[static_cast<std::size_t>((at[1] + y) * width + at[0] + x)] = v;
                    }
                }
            }
        }
        auto light = [&](int x, int y) {
            int v = burst[static_cast<std::size_t>(y * width + x)];
            return v == 0 ? 0 : lightOf(v);
        };
        for (const auto& pair : neighbours) {
            const int* a = ring[pair[0]];
            const int* c = ring[pair[1]];
            const bool acrossPair = a[1] == c[1];
            const int apart = acrossPair ? c[0] - a[0] : c[1] - a[1];
            if (size - apart < 5) {
                continue;
            }
            SCOPED_TRACE(pair[0] * 10 + pair[1]);
            auto band = [&](int t) {
                int x = a[0] + size / 2 + (acrossPair ? t : 0);
                int y = a[1] + size / 2 + (acrossPair ? 0 : t);
                int sum = 0;
                for (int d = -1; d <= 1; ++d) {
                    sum += acrossPair ? light(x, y + d) : light(x + d, y);
                }
                return sum;
            };
            const int centres = (band(0) + band(apart)) / 2;
            int darkest = centres;
            for (int t = apart / 5; t <= apart - apart / 5; ++t) {
                darkest = std::min(darkest, band(t));
            }
            EXPECT_GE(4 * darkest, centres)
                << "darkest " << darkest / 3 << ", centres " << centres / 3;
        }
    }
}

TEST_F(Pictures, TitleScreenPartsLieInsideThePartOfThePictureTheWindowShows) {
    // The window shows picture columns 0-438 and rows 0-318 of the 480x320 title picture. Each
    // part is given as the sheet rectangle the title code copies and where it lands (credit
    // bands once fully slid in); centred parts are centred on column 219 (and row 159).
    struct Part {
        const char* name;
        int id, left, top, right, bottom, atX, atY;
        bool centredX, centredY;
        int margin;
    };
    const Part parts[] = {
        {"title", 164, 0, 0, 480, 320, 0, 0, true, false, 8},
        {"logo", 161, 0, 0, 255, 250, 112, 50, true, true, 1},
        {"loading notice", 161, 0, 256, 256, 299, 192, 200, false, false, 4},
        {"programming", 170, 0, 0, 281, 74, 429 - 281, 200, false, false, 8},
        {"character design", 170, 0, 75, 372, 132, 0, 30, false, false, 8},
        {"music", 170, 0, 133, 308, 222, 429 - 308, 30, false, false, 8},
        {"assistance", 170, 0, 223, 281, 297, 0, 30, false, false, 8},
        {"adjustment", 170, 0, 298, 281, 372, 429 - 281, 200, false, false, 8},
    };
    for (const Part& p : parts) {
        SCOPED_TRACE(p.name);
        Bitmap b = Load(p.id);
        int minX = 1000, minY = 1000, maxX = -1, maxY = -1;
        for (int y = p.top; y < p.bottom; ++y) {
            for (int x = p.left; x < p.right; ++x) {
                if (b.At(x, y) != 0) {
                    minX = std::min(minX, x - p.left + p.atX);
                    maxX = std::max(maxX, x - p.left + p.atX);
                    minY = std::min(minY, y - p.top + p.atY);
                    maxY = std::max(maxY, y - p.top + p.atY);
                }
            }
        }
        ASSERT_GE(maxX, 0) << "something is drawn";
        EXPECT_GE(minX, p.margin);
        EXPECT_LE(maxX, 438 - p.margin);
        EXPECT_GE(minY, p.margin);
        EXPECT_LE(maxY, 318 - p.margin);
        if (p.centredX) {
            EXPECT_NEAR((minX + maxX) / 2.0, 219.0, 2.0);
        }
        if (p.centredY) {
            EXPECT_NEAR((minY + maxY) / 2.0, 159.0, 2.0);
        }
    }
}

TEST_F(Pictures, IconsArePngFilesOfTheirSize) {
    const std::pair<int, int> icons[] = {{120, 64}, {132, 32}, {133, 32}, {140, 32}};
    for (const auto& [id, size] : icons) {
        Bytes b = ReadAll(s_dir / ("icon-" + std::to_string(id) + ".png"));
        ASSERT_GT(b.size(), 33u) << id;
        const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EXPECT_TRUE(std::equal(sig, sig + 8, b.begin())) << id;
        auto be32 = [&](std::size_t at) {
            return static_cast<int>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
        };
        EXPECT_EQ(std::string(b.begin() + 12, b.begin() + 16), "IHDR");
        EXPECT_EQ(be32(16), size);
        EXPECT_EQ(be32(20), size);
        EXPECT_EQ(b[25], 6) << "RGBA";
    }
}

TEST(PicturesRun, TwoRunsWriteIdenticalBytes) {
    ScratchFolder folder;
    const std::filesystem::path base = folder.Path();
    ResourceSink first((base / "a").string());
    GeneratePictures(first);
    ResourceSink second((base / "b").string());
    GeneratePictures(second);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(base / "a")) {
        Bytes a = ReadAll(entry.path());
        Bytes b = ReadAll(base / "b" / entry.path().filename());
        EXPECT_EQ(a, b) << entry.path().filename();
        ++files;
    }
    EXPECT_GE(files, 16);
}

} // namespace
