#include "title/CTitleScreen.h"

#include "host/clock/Clock.h"
#include "platform/CMidiPlayer.h"
#include "support/ExitHook.h"
#include "support/ScopedDisplay.h"
#include "support/TestBitmaps.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Display values of the static colours the test pictures are drawn in; nothing else of the
// title uses them (the stars are white, red, blue and yellow).
constexpr int LOGO = 1;    // (128, 0, 0)
constexpr int NOTICE = 2;  // (0, 128, 0)
constexpr int CREDITS = 4; // (0, 0, 128)
constexpr int TITLE = 5;   // (128, 0, 128)
constexpr int SHIPS = 6;   // (0, 128, 128)

constexpr int TITLE_ROWS = 100; // the title picture covers rows 0-99, the rest is transparent

class FakeClock : public host::IClock {
public:
    std::int64_t Now() override { return now; }
    std::int64_t now = 5000;
};

host::DecodedBitmap Filled(int width, int height, std::uint8_t red, std::uint8_t green,
                           std::uint8_t blue) {
    host::DecodedBitmap bitmap = MakeBitmap(width, height, [](int, int) { return 1; });
    bitmap.colours[1] = {red, green, blue};
    return bitmap;
}

int CountValue(const CSurface& surface, int value) {
    const host::PixelSurface* s = surface.Surface();
    const std::uint8_t* pixels = s->Pixels();
    return static_cast<int>(
        std::count(pixels, pixels + static_cast<std::size_t>(s->Width()) * s->Height(), value));
}

// Every pixel of rect has the value, and the picture holds no more of it.
bool FillsExactly(const CSurface& surface, const host::Rect& rect, int value) {
    const host::PixelSurface* s = surface.Surface();
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            if (s->At(x, y) != value) {
                return false;
            }
        }
    }
    return CountValue(surface, value) == (rect.right - rect.left) * (rect.bottom - rect.top);
}

class TitleScreenTest : public testing::Test {
protected:
    void SetUp() override {
        host::SetClock(&m_clock);
        host::DecodedBitmap logo = MakeBitmap(257, 299, [](int, int y) { return y < 256 ? 1 : 2; });
        logo.colours[1] = {128, 0, 0};
        logo.colours[2] = {0, 128, 0};
        m_resources.AddBitmap(BITMAP_LOGO, logo);
        m_resources.AddBitmap(BITMAP_SHIPS, Filled(246, 126, 0, 128, 128));
        m_resources.AddBitmap(BITMAP_CREDITS, Filled(373, 373, 0, 0, 128));
        host::DecodedBitmap title =
            MakeBitmap(480, 320, [](int, int y) { return y < TITLE_ROWS ? 1 : 0; });
        title.colours[1] = {128, 0, 128};
        m_resources.AddBitmap(BITMAP_TITLE, title);
    }
    void TearDown() override { host::SetClock(nullptr); }

    void Step() { ASSERT_EQ(m_title.Step(), 1); }

    // From the first tick to the first tick of the shrinking logo.
    void RunToShrink() {
        Step();
        m_clock.now += 2;
        Step(); // the logo's clock starts here
        Step(); // the logo is drawn
        m_clock.now += 8;
        Step();
        ASSERT_EQ(m_title.m_logoStep, LOGO_STEP_SHRINK);
    }

    // To the tick that switches to the title music; the next one is the scene's first.
    void RunToScene() {
        RunToShrink();
        for (int i = 0; i < 63; ++i) {
            Step();
        }
        ASSERT_EQ(m_title.m_phase, TITLE_PHASE_SCENE);
    }

    ScopedDisplay m_display;
    ScopedResourceTable m_resources;
    ScopedExitHook m_exitHook;
    FakeClock m_clock;
    CMidiPlayer m_music;
    CTitleScreen m_title{&m_music};
};

TEST_F(TitleScreenTest, LogoWaitsOnWholeSecondsOfTheClock) {
    Step();
    ASSERT_NE(m_title.GetPictureSurface(), nullptr);
    const CSurface& picture = *m_title.GetPictureSurface();
    m_clock.now += 1;
    for (int i = 0; i < 500; ++i) {
        Step();
    }
    EXPECT_EQ(m_title.m_logoStep, LOGO_STEP_BLACK) << "one second is not enough";
    EXPECT_EQ(CountValue(picture, LOGO), 0);

    m_clock.now += 1;
    Step();
    EXPECT_EQ(m_title.m_logoStep, LOGO_STEP_SHOW);
    Step();
    EXPECT_TRUE(FillsExactly(picture, {112, 50, 367, 300}, LOGO));

    // Eight seconds from the reading that ended the black screen.
    m_clock.now += 7;
    for (int i = 0; i < 500; ++i) {
        Step();
    }
    EXPECT_EQ(m_title.m_logoStep, LOGO_STEP_HOLD);
    m_clock.now += 1;
    Step();
    EXPECT_EQ(m_title.m_logoStep, LOGO_STEP_SHRINK);
}

TEST_F(TitleScreenTest, LogoShrinksAwayInSixtyThreeTicks) {
    RunToShrink();
    const CSurface& picture = *m_title.GetPictureSurface();
    for (int k = 1; k <= 62; ++k) {
        Step();
        const int in = 2 * (k - 1);
        ASSERT_TRUE(FillsExactly(picture, {112 + in, 50 + in, 367 - in, 300 - in}, LOGO))
            << "shrink tick " << k;
        ASSERT_EQ(m_title.m_phase, TITLE_PHASE_LOGO) << "shrink tick " << k;
    }
    // The 63rd draws a logo two rows high, then the height is gone (the width is not yet).
    Step();
    EXPECT_EQ(m_title.m_logoDone, 1);
    EXPECT_EQ(m_title.m_logoRect.bottom - m_title.m_logoRect.top, -2);
    EXPECT_GT(m_title.m_logoRect.right - m_title.m_logoRect.left, 0);
    // The same tick starts the title music and presents a black picture.
    EXPECT_EQ(m_title.m_phase, TITLE_PHASE_SCENE);
    EXPECT_EQ(CountValue(picture, 0), TITLE_WIDTH * TITLE_HEIGHT);
}

TEST_F(TitleScreenTest, CreditsStepsLastTwoHundredTwoTicksThenTheTitleStays) {
    RunToScene();
    const CSurface& picture = *m_title.GetPictureSurface();
    struct Band {
        int width_cap;
        int rows; // rows of every band drawn in the step, added up
    };
    const Band bands[4] = {{281, 74}, {372, 57}, {308, 89}, {281, 74 + 74}};
    for (int step = 0; step < 4; ++step) {
        for (int c = 0; c < 202; ++c) {
            ASSERT_EQ(m_title.m_creditsStep, step);
            Step();
            int w = 10 * c;
            w = w < 1 ? 1 : (w > bands[step].width_cap ? bands[step].width_cap : w);
            ASSERT_EQ(CountValue(picture, CREDITS), w * bands[step].rows)
                << "step " << step << " counter " << c;
            ASSERT_EQ(CountValue(picture, TITLE), 0);
        }
    }
    // 808 ticks into the scene the title picture comes up, and stays.
    EXPECT_EQ(m_title.m_creditsStep, CREDITS_STEP_TITLE);
    for (int i = 0; i < 300; ++i) {
        Step();
        ASSERT_EQ(CountValue(picture, TITLE), TITLE_WIDTH * TITLE_ROWS);
        ASSERT_EQ(CountValue(picture, CREDITS), 0);
    }
}

TEST_F(TitleScreenTest, CreditLinesSlideInFromTheirSides) {
    RunToScene();
    const CSurface& picture = *m_title.GetPictureSurface();
    for (int c = 0; c <= 20; ++c) {
        Step();
    }
    // Step 0 at counter 20: 200 columns growing leftward from x 429.
    EXPECT_TRUE(FillsExactly(picture, {229, 200, 429, 274}, CREDITS));
    for (int c = 21; c < 202 + 11; ++c) {
        Step();
    }
    // Step 1 at counter 10: the band's last 100 columns at the left edge.
    EXPECT_TRUE(FillsExactly(picture, {0, 30, 100, 87}, CREDITS));
}

TEST_F(TitleScreenTest, StarsScrollDownTwoPixelsPerTickOverTheUnscrolledSheet) {
    // The stars take the first 300 numbers of the title's own sequence.
    Step();
    CRandom fresh;
    for (int i = 0; i < 300; ++i) {
        fresh.Next();
    }
    EXPECT_EQ(m_title.m_rand.State(), fresh.State());
    const host::PixelSurface& sheet = *m_title.m_starSheet.Surface();
    int stars = 0;
    for (int y = 0; y < TITLE_HEIGHT; ++y) {
        for (int x = 0; x < TITLE_WIDTH; ++x) {
            stars += sheet.At(x, y) != 0;
        }
    }
    EXPECT_GT(stars, 90);
    EXPECT_LE(stars, TITLE_STARS);

    m_clock.now += 2;
    Step();
    Step();
    m_clock.now += 8;
    Step();
    for (int i = 0; i < 63; ++i) {
        Step();
    }
    ASSERT_EQ(m_title.m_phase, TITLE_PHASE_SCENE);
    const host::PixelSurface& picture = *m_title.GetPictureSurface()->Surface();
    // Scene ticks 1 and 161 show the same offset: a period of 160 ticks.
    const int checks[] = {1, 2, 3, 161};
    int tick = 0;
    for (int check : checks) {
        while (tick < check) {
            Step();
            ++tick;
        }
        int s = 319 - 2 * ((check - 1) % 160);
        for (int y = 0; y < TITLE_HEIGHT; ++y) {
            for (int x = 0; x < TITLE_WIDTH; ++x) {
                const int value = picture.At(x, y);
                if (value == SHIPS || value == CREDITS) {
                    continue; // drawn over the stars
                }
                ASSERT_EQ(value, sheet.At(x, (y + s) % TITLE_HEIGHT))
                    << "scene tick " << check << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(CountValue(*m_title.GetPictureSurface(), SHIPS), 2 * 31 * 31);
    }
}

TEST_F(TitleScreenTest, ShipsStartTheirPathsWhereTheFormulasPutThem) {
    RunToScene();
    Step();
    // t = 0.01: the first ship at (399, 138), the second at (212, 0).
    const CSurface& picture = *m_title.GetPictureSurface();
    EXPECT_EQ(picture.Surface()->At(399, 138), SHIPS);
    EXPECT_EQ(picture.Surface()->At(429, 168), SHIPS);
    EXPECT_NE(picture.Surface()->At(398, 138), SHIPS);
    EXPECT_NE(picture.Surface()->At(399, 137), SHIPS);
    EXPECT_EQ(picture.Surface()->At(212, 0), SHIPS);
    EXPECT_NE(picture.Surface()->At(211, 0), SHIPS);
    EXPECT_NE(picture.Surface()->At(212, 31), SHIPS);
}

TEST_F(TitleScreenTest, SpaceDuringTheLogoEndsTheTitleAtTheNextTick) {
    Step();
    m_clock.now += 1;
    Step();
    m_title.Start();
    const CSurface& picture = *m_title.GetPictureSurface();
    EXPECT_TRUE(FillsExactly(picture, {192, 200, 448, 243}, NOTICE));
    EXPECT_EQ(m_title.Step(), 0);
    EXPECT_EQ(m_title.GetPictureSurface(), nullptr);
    EXPECT_FALSE(m_title.m_logoSheet.m_created);
    EXPECT_FALSE(m_title.m_starSheet.m_created);
    EXPECT_EQ(m_title.Step(), 0);
}

TEST_F(TitleScreenTest, TwoPressesShowTheNoticeOnce) {
    Step();
    m_title.Start();
    CSurface& picture = *m_title.GetPictureSurface();
    EXPECT_EQ(CountValue(picture, NOTICE), 256 * 43);
    picture.Clear();
    m_title.Start();
    EXPECT_EQ(CountValue(picture, NOTICE), 0) << "the second press draws nothing";
    EXPECT_EQ(m_title.Step(), 0);
}

TEST_F(TitleScreenTest, StartBeforeTheFirstStepOnlyRecordsTheRequest) {
    m_title.Start();
    EXPECT_EQ(m_title.GetPictureSurface(), nullptr);
    EXPECT_EQ(m_title.m_startRequested, 1);
    EXPECT_EQ(m_title.Step(), 0);
    EXPECT_EQ(m_title.GetPictureSurface(), nullptr);
}

TEST_F(TitleScreenTest, StartDuringTheSceneStillRunsThatTick) {
    RunToScene();
    for (int i = 0; i < 10; ++i) {
        Step();
    }
    const int counter = m_title.m_creditsCounter;
    m_title.Start();
    EXPECT_EQ(m_title.Step(), 0);
    EXPECT_EQ(m_title.m_creditsCounter, counter + 1);
}

} // namespace
