/*
 * Checks surfaces from creation to drawing: making the shared device, copying with and without a
 * colour key, choosing the palette value for a colour, and loading the game palette. The tests
 * make host steps fail or mark surfaces lost, then look at the pixels, the recorded boxes and the
 * exit status. The device flag, the injected failures and the display palette are shared by all
 * surfaces, so tests that depend on them set them first. A surface needs a successful create call
 * before it can be drawn on, keyed or given a palette.
 */
#include "platform/CSurface.h"

#include "host/video/Blit.h"
#include "host/video/Display.h"
#include "host/video/VideoDevice.h"
#include "support/DebugLogRecorder.h"
#include "support/ExitHook.h"
#include "support/RecordingMessageBox.h"
#include "support/ScopedDisplay.h"
#include "support/TestBitmaps.h"

#include <gtest/gtest.h>

namespace {

using host::MessageBoxAnswer;
using host::PaletteEntry;
using host::Rect;
using host::VideoStep;

// The test framework builds a new fixture for each test, so recorded boxes do not carry over from
// one test to the next.
class CSurfaceTest : public testing::Test {
protected:
    ScopedDisplay display;
    ScopedExitHook exitHook;
    RecordingMessageBox box;
};

// Writes the pixel rows directly rather than through a copy, so it also prepares contents for
// tests of copying and clearing without relying on either.
void Fill(CSurface& s, std::uint8_t v) {
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x) {
            s.m_surface.Row(y)[x] = v;
        }
    }
}

TEST_F(CSurfaceTest, ReportsUnderTheDrawingName) {
    CSurface surface;
    EXPECT_EQ(surface.m_name, "DirectDrawのｴﾗｰ");
    EXPECT_FALSE(surface.m_created);
    EXPECT_EQ(surface.Surface(), nullptr);
}

// The device may already exist from an earlier test in the same process, so the count is compared
// with its value after the primary was made, not with exactly 1.
TEST_F(CSurfaceTest, TheDeviceIsMadeOnceForAllSurfaces) {
    CSurface primary;
    ASSERT_TRUE(primary.CreatePrimary(480, 320));
    const int made = host::VideoDevice::Creations();
    EXPECT_GE(made, 1);
    EXPECT_TRUE(CSurface::s_directDrawExists);
    CSurface a;
    CSurface b;
    ASSERT_TRUE(a.CreateOffscreen(240, 320, true));
    ASSERT_TRUE(b.CreateOffscreen(50, 320, false));
    EXPECT_EQ(host::VideoDevice::Creations(), made);
    EXPECT_TRUE(primary.IsPrimary());
    EXPECT_FALSE(a.IsPrimary());
    EXPECT_EQ(b.Width(), 50);
    EXPECT_TRUE(box.shown.empty());
}

struct StepFailure {
    VideoStep step;
    bool primary;
    int code;
    const char* text;
};

// The device and cooperative level steps share one code and text. A failing CreateSurface has one
// code but names the kind of surface, and the clipper steps are tried on the primary. The expected
// box text is the listed text plus the fatal ending.
TEST_F(CSurfaceTest, EachFailingCreateStepIsFatalWithItsText) {
    const StepFailure cases[] = {
        {VideoStep::CreateDevice, true, 11101, "DDraw SetCoopretiveLevelのｴﾗｰです"},
        {VideoStep::CooperativeLevel, false, 11101, "DDraw SetCoopretiveLevelのｴﾗｰです"},
        {VideoStep::CreateSurface, true, 11102, "DDraw CreateSurface(Primary)のｴﾗｰです"},
        {VideoStep::CreateSurface, false, 11102, "DDraw CreateSurface(Back)のｴﾗｰです"},
        {VideoStep::CreateClipper, true, 11103, "DDraw CreateClipper(Primary)のｴﾗｰです"},
        {VideoStep::ClipperWindow, true, 11104, "DDraw Clipper SetHWnd(Primary)のｴﾗｰです"},
        {VideoStep::AttachClipper, true, 11105, "DDraw SetClipper(Primary)のｴﾗｰです"},
    };
    // The flag is static and the loop clears it for every case, so its old value is kept to be put
    // back for later tests.
    const bool existed = CSurface::s_directDrawExists;
    for (const StepFailure& c : cases) {
        CSurface::s_directDrawExists = false; // as at start-up
        // Failures stay set until cleared. Without this the previous case's step would still fail,
        // and could stop creation before the step under test.
        host::VideoDevice::ClearFailures();
        host::VideoDevice::SetStepFails(c.step, true);
        // One recorder serves all cases, so it is emptied to let each case expect exactly one box.
        box.shown.clear();
        CSurface surface;
        const int status = ExitStatusOf([&] {
            c.primary ? surface.CreatePrimary(480, 320) : surface.CreateOffscreen(8, 8, true);
        });
        EXPECT_EQ(status, 1) << c.text;
        EXPECT_EQ(surface.m_lastCode, c.code) << c.text;
        EXPECT_FALSE(surface.m_created) << c.text;
        ASSERT_EQ(box.shown.size(), 1u) << c.text;
        EXPECT_EQ(box.shown[0].text, std::string(c.text) + " 強制終了します。");
        EXPECT_EQ(box.shown[0].caption, "DirectXのｴﾗｰ");
    }
    host::VideoDevice::ClearFailures();
    CSurface::s_directDrawExists = existed;
}

// A width of 0 ends the same way as a failing CreateSurface step, with code 11102, although no
// failure was injected.
TEST_F(CSurfaceTest, ASurfaceOfNoSizeCannotBeCreated) {
    CSurface surface;
    EXPECT_EQ(ExitStatusOf([&] { surface.CreateOffscreen(0, 320, false); }), 1);
    EXPECT_EQ(surface.m_lastCode, 11102);
    EXPECT_FALSE(surface.m_created);
}

// Pixel 0 of the sheet still holds 0, so the keyed copy leaves the field's 9 there, while pixel 1
// holds 6 and replaces it.
TEST_F(CSurfaceTest, SetColorKeyMakesValueZeroTransparent) {
    CSurface sheet;
    CSurface field;
    ASSERT_TRUE(sheet.CreateOffscreen(4, 1, false));
    ASSERT_TRUE(field.CreateOffscreen(4, 1, true));
    EXPECT_TRUE(sheet.SetColorKey());
    EXPECT_TRUE(sheet.m_surface.HasColorKey());
    sheet.m_surface.Row(0)[1] = 6;
    Fill(field, 9);
    field.BltFast(0, 0, sheet, Rect{0, 0, 4, 1}, true);
    EXPECT_EQ(field.m_surface.At(0, 0), 9);
    EXPECT_EQ(field.m_surface.At(1, 0), 6);
    EXPECT_TRUE(box.shown.empty());
}

// The result is true although no key was set: it tells that the program goes on, not that the
// surface is keyed. Callers that need the key must look at the surface itself.
TEST_F(CSurfaceTest, SetColorKeyAnsweredYesGoesOnWithoutTheKey) {
    CSurface sheet;
    ASSERT_TRUE(sheet.CreateOffscreen(4, 1, false));
    host::VideoDevice::SetStepFails(VideoStep::SetColorKey, true);
    box.Answer(MessageBoxAnswer::Yes);
    bool result = false;
    EXPECT_EQ(ExitStatusOf([&] { result = sheet.SetColorKey(); }), -1);
    EXPECT_TRUE(result);
    EXPECT_FALSE(sheet.m_surface.HasColorKey());
    EXPECT_EQ(sheet.m_lastCode, 31106);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, "SetColorKeyのｴﾗｰです このまま続行しますか？");
    EXPECT_EQ(box.shown[0].buttons, host::MessageBoxButtons::YesNo);
    // A keyed copy from it then copies value 0 as well.
    CSurface field;
    ASSERT_TRUE(field.CreateOffscreen(4, 1, true));
    Fill(field, 9);
    field.BltFast(0, 0, sheet, Rect{0, 0, 4, 1}, true);
    EXPECT_EQ(field.m_surface.At(0, 0), 0);
}

TEST_F(CSurfaceTest, SetColorKeyAnsweredNoEndsTheProgram) {
    CSurface sheet;
    ASSERT_TRUE(sheet.CreateOffscreen(4, 1, false));
    host::VideoDevice::SetStepFails(VideoStep::SetColorKey, true);
    box.Answer(MessageBoxAnswer::No);
    EXPECT_EQ(ExitStatusOf([&] { sheet.SetColorKey(); }), 1);
    // On a surface that was never made the key cannot be set either.
    host::VideoDevice::ClearFailures();
    CSurface never;
    box.Answer(MessageBoxAnswer::No);
    EXPECT_EQ(ExitStatusOf([&] { never.SetColorKey(); }), 1);
    EXPECT_EQ(never.m_lastCode, 31106);
}

// A lost surface is not restored by Clear: it returns false and the old 77 stays. A surface that
// was never created gives false too, and neither case ends the program.
TEST_F(CSurfaceTest, ClearZeroesEveryPixelOrFailsAtOnceWhenLost) {
    CSurface field;
    ASSERT_TRUE(field.CreateOffscreen(240, 320, true));
    Fill(field, 77);
    EXPECT_TRUE(field.Clear());
    for (int y = 0; y < 320; ++y) {
        for (int x = 0; x < 240; ++x) {
            ASSERT_EQ(field.m_surface.At(x, y), 0);
        }
    }
    Fill(field, 77);
    field.m_surface.SetLost(true);
    EXPECT_FALSE(field.Clear());
    EXPECT_EQ(field.m_surface.At(10, 10), 77);
    CSurface never;
    EXPECT_FALSE(never.Clear());
}

// A failed BltFast does not return an error to its caller; it prints one line and exits with
// status 1. The same ending is expected for a bad source rectangle, a target outside the field, a
// lost source and a source never created.
TEST_F(CSurfaceTest, AFailedSpriteCopyWritesAAndEnds) {
    CSurface sheet;
    CSurface field;
    ASSERT_TRUE(sheet.CreateOffscreen(16, 16, false));
    ASSERT_TRUE(field.CreateOffscreen(240, 320, true));
    // The sheet is 16 wide, so the first rectangle reaches one column too far; the second has
    // equal left and right edges and thus no width.
    const Rect cases[] = {{0, 0, 17, 1}, {3, 3, 3, 5}};
    for (const Rect& r : cases) {
        // Only one capture can be active at a time, so each one is read back before the next
        // begins.
        testing::internal::CaptureStdout();
        const int status = ExitStatusOf([&] { field.BltFast(0, 0, sheet, r, true); });
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "a\n");
        EXPECT_EQ(status, 1);
    }
    testing::internal::CaptureStdout();
    // Columns 230 to 245 would be written, but the field ends at 239; the copy fails as a whole
    // instead of being clipped.
    EXPECT_EQ(ExitStatusOf([&] { field.BltFast(230, 0, sheet, Rect{0, 0, 16, 16}, false); }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a\n");
    sheet.m_surface.SetLost(true);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ExitStatusOf([&] { field.BltFast(0, 0, sheet, Rect{0, 0, 2, 2}, false); }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a\n");
    CSurface never;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ExitStatusOf([&] { field.BltFast(0, 0, never, Rect{0, 0, 2, 2}, false); }), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a\n");
}

// The target spans columns 15 to 24 of a surface 20 wide. The primary draws columns 15 to 19 and
// drops the rest, while the offscreen picture refuses the copy and keeps even the visible part at
// 0.
TEST_F(CSurfaceTest, OnlyThePrimaryClipsAScaledCopy) {
    CSurface primary;
    CSurface picture;
    CSurface field;
    ASSERT_TRUE(primary.CreatePrimary(20, 10));
    ASSERT_TRUE(picture.CreateOffscreen(20, 10, true));
    ASSERT_TRUE(field.CreateOffscreen(10, 10, true));
    Fill(field, 4);
    // Half of the playfield hangs off the right edge.
    const Rect dst{15, 0, 25, 10};
    EXPECT_EQ(primary.Blt(dst, field, Rect{0, 0, 10, 10}, false), host::BLIT_OK);
    EXPECT_EQ(primary.m_surface.At(19, 9), 4);
    EXPECT_EQ(primary.m_surface.At(14, 0), 0);
    EXPECT_NE(picture.Blt(dst, field, Rect{0, 0, 10, 10}, false), host::BLIT_OK);
    EXPECT_EQ(picture.m_surface.At(19, 9), 0);
}

// A refused resize returns false and keeps the old size. Surfaces that are not the primary refuse
// any size given here, even a valid one.
TEST_F(CSurfaceTest, ThePrimaryFollowsTheClientArea) {
    CSurface primary;
    ASSERT_TRUE(primary.CreatePrimary(480, 320));
    EXPECT_TRUE(primary.ResizePrimary(960, 640));
    EXPECT_EQ(primary.Width(), 960);
    EXPECT_EQ(primary.Height(), 640);
    EXPECT_FALSE(primary.ResizePrimary(0, 0)); // minimized: the picture stays
    EXPECT_EQ(primary.Width(), 960);
    CSurface field;
    ASSERT_TRUE(field.CreateOffscreen(240, 320, true));
    EXPECT_FALSE(field.ResizePrimary(100, 100));
    EXPECT_EQ(field.Width(), 240);
}

// Takes ints so that callers can pass plain numbers; they must lie in 0 to 255, since the casts
// keep just the low byte.
PaletteEntry Entry(int r, int g, int b, std::uint8_t flags = 0) {
    return PaletteEntry{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                        static_cast<std::uint8_t>(b), flags};
}

// Equal matches go to the lowest index, so yellow moves from 251 to 10 once entry 10 holds it too.
// The second lookup must therefore use the new palette and not an answer remembered from the old
// one.
TEST_F(CSurfaceTest, APixelIsTheNearestColourOfTheDisplay) {
    CSurface sheet;
    ASSERT_TRUE(sheet.CreateOffscreen(4, 4, false));
    // The display as the game palette leaves it: statics, and a few colours of the game.
    PaletteEntry logical[256] = {};
    logical[10] = Entry(255, 255, 0); // the same yellow as static 251, but lower
    logical[11] = Entry(250, 10, 10);
    sheet.SetPixelColour(0, 3, 255, 255, 0);
    EXPECT_EQ(sheet.m_surface.At(0, 3), 251);
    host::Display::Realize(logical);
    sheet.SetPixelColour(0, 0, 255, 255, 0); // the same colour again, on a new palette
    // Entry 11 is close to red, but static 249 matches it exactly and wins.
    sheet.SetPixelColour(1, 0, 255, 0, 0);
    sheet.SetPixelColour(2, 0, 0, 0, 255);
    sheet.SetPixelColour(3, 0, 0, 0, 0);
    sheet.SetPixelColour(4, 0, 9, 9, 9); // outside: nothing
    sheet.SetPixelColour(-1, 0, 9, 9, 9);
    EXPECT_EQ(sheet.m_surface.At(0, 0), 10);
    EXPECT_EQ(sheet.m_surface.At(1, 0), 249);
    EXPECT_EQ(sheet.m_surface.At(2, 0), 252);
    EXPECT_EQ(sheet.m_surface.At(3, 0), 0);
    // White would give 255, so the 0 read back shows that a lost surface is not written.
    sheet.m_surface.SetLost(true);
    sheet.SetPixelColour(0, 1, 255, 255, 255);
    EXPECT_EQ(sheet.m_surface.At(0, 1), 0);
}

// With a palette of its own, a sheet matches against that instead of the display. An entry flagged
// PC_EXPLICIT carries a display index in its red byte, so its stored bytes are not the colour to
// compare with.
TEST_F(CSurfaceTest, APixelOfASheetWithItsOwnPaletteMatchesThatPalette) {
    CSurface sheet;
    ASSERT_TRUE(sheet.CreateOffscreen(4, 1, false));
    PaletteEntry own[256];
    for (PaletteEntry& e : own) {
        e = Entry(1, 2, 3);
    }
    own[0] = Entry(0, 0, 0, host::PC_EXPLICIT);
    own[40] = Entry(17, 34, 51, host::PC_NOCOLLAPSE); // not on the display
    own[255] = Entry(255, 0, 0, host::PC_EXPLICIT);   // means display entry 255: white
    EXPECT_EQ(sheet.SetPalette(own), 0);
    own[40] = Entry(0, 0, 0); // the surface keeps its own copy
    sheet.SetPixelColour(0, 0, 17, 34, 51);
    sheet.SetPixelColour(1, 0, 255, 255, 255);
    // By squared distance entry 40 is 238² + 34² + 51² = 60401 away, nearer than the filler (1, 2,
    // 3) at 64529 and black at 65025.
    sheet.SetPixelColour(2, 0, 255, 0, 0); // not in the sheet palette: entry 40 is nearest
    EXPECT_EQ(sheet.m_surface.At(0, 0), 40);
    EXPECT_EQ(sheet.m_surface.At(1, 0), 255);
    EXPECT_EQ(sheet.m_surface.At(2, 0), 40);
    // A null palette detaches the sheet's own one, so red is looked up on the display again and
    // finds static 249.
    EXPECT_EQ(sheet.SetPalette(nullptr), 0);
    sheet.SetPixelColour(3, 0, 255, 0, 0);
    EXPECT_EQ(sheet.m_surface.At(3, 0), 249);
    CSurface never;
    EXPECT_NE(never.SetPalette(own), 0);
}

// A colour table where entry i is (i, 255 - i, i / 2), unlike any static colour.
host::DecodedBitmap PaletteSource() {
    // The checks use the colour table alone; red rises while green falls, so mixed-up channels
    // would show.
    host::DecodedBitmap bmp = MakeBitmap(3, 2, [](int x, int y) { return 10 + x + y; });
    for (int i = 0; i < 256; ++i) {
        bmp.colours[i] =
            host::BitmapColour{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                               static_cast<std::uint8_t>(i / 2)};
    }
    return bmp;
}

// Entries 10 to 245 come from the bitmap with PC_NOCOLLAPSE, which keeps them from being merged
// with equal colours. The ten at each end must equal the static colours, not the 9s realized
// earlier.
TEST_F(CSurfaceTest, LoadPaletteTakesTenTo245FromTheBitmapAndTheRestFromTheDisplay) {
    ScopedResourceTable resources;
    resources.AddBitmap(131, PaletteSource());
    // Whatever was realized before is flushed first.
    PaletteEntry earlier[256] = {};
    for (PaletteEntry& e : earlier) {
        e = Entry(9, 9, 9);
    }
    host::Display::Realize(earlier);
    CSurface primary;
    ASSERT_TRUE(primary.CreatePrimary(480, 320));
    EXPECT_TRUE(primary.LoadPalette("#131"));
    // The palette member is set only when loading worked; the return value is true either way, as
    // the next test shows.
    EXPECT_TRUE(primary.m_palette);
    for (int i = 0; i < 256; ++i) {
        const PaletteEntry& e = primary.m_logPalette[i];
        if (i >= 10 && i <= 245) {
            EXPECT_EQ(e.red, i) << i;
            EXPECT_EQ(e.green, 255 - i) << i;
            EXPECT_EQ(e.blue, i / 2) << i;
            EXPECT_EQ(e.flags, host::PC_NOCOLLAPSE) << i;
        } else {
            const PaletteEntry s = host::Display::StaticColour(i);
            EXPECT_EQ(e.red, s.red) << i;
            EXPECT_EQ(e.green, s.green) << i;
            EXPECT_EQ(e.blue, s.blue) << i;
            EXPECT_EQ(e.flags, s.flags) << i;
        }
    }
    // And the display now shows it.
    EXPECT_EQ(host::Display::SystemPalette()[245].red, 245);
    EXPECT_EQ(host::Display::SystemPalette()[10].green, 245);
    EXPECT_EQ(host::Display::SystemPalette()[246].red, 255);
}

// A missing bitmap and an unreadable one are both tolerated: the call returns true, writes its own
// log line for each and makes no palette. Entry 100 keeping its blue of 3 shows that the display
// was not flushed either.
TEST_F(CSurfaceTest, LoadPaletteWithoutItsBitmapLeavesTheDisplayAlone) {
    ScopedResourceTable resources;
    resources.Add(host::ResourceType::Bitmap, 131, {'B', 'M', 1, 2, 3});
    DebugLogRecorder log;
    PaletteEntry earlier[256] = {};
    earlier[100] = Entry(1, 2, 3);
    host::Display::Realize(earlier);
    CSurface primary;
    ASSERT_TRUE(primary.CreatePrimary(480, 320));
    EXPECT_TRUE(primary.LoadPalette("#999"));
    EXPECT_TRUE(primary.LoadPalette("#131")); // there, but unreadable
    EXPECT_FALSE(primary.m_palette);
    EXPECT_EQ(host::Display::SystemPalette()[100].blue, 3);
    EXPECT_EQ(log.Text(), "palette bitmap not found\nlock resource failed\n");
}

// The table holds 20 entries of 4 bytes, so entries 10 to 19 take its 200s and 20 to 245 become
// black but keep their flag. Entry 255 is still the static white. No surface is created first, as
// building the palette does not need one.
TEST_F(CSurfaceTest, BuildPaletteLeavesEntriesPastAShortTableBlack) {
    CSurface primary;
    std::uint8_t table[20 * 4];
    for (int i = 0; i < 80; ++i) {
        table[i] = 200;
    }
    primary.BuildPalette(table, 20);
    EXPECT_EQ(primary.m_logPalette[19].red, 200);
    EXPECT_EQ(primary.m_logPalette[20].red, 0);
    EXPECT_EQ(primary.m_logPalette[245].red, 0);
    EXPECT_EQ(primary.m_logPalette[245].flags, host::PC_NOCOLLAPSE);
    EXPECT_EQ(primary.m_logPalette[255].red, 255);
}

} // namespace
