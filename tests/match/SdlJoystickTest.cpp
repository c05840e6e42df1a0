// The SDL joystick against SDL's own virtual joysticks: set up, axes with the dead zone,
// buttons, and which of several joysticks is used.
#include "host/sdl/SdlJoystick.h"

#include <SDL.h>

#include <gtest/gtest.h>

namespace {

// Tests host::SdlJoystick against virtual joysticks, which the fixture attaches and drives through
// raw SDL handles. Devices are attached before Open, which picks the one to use. After that each
// check sets axes or buttons on a handle, calls Poll to take the new state in, and compares what
// Read returns. Tests skip themselves when a real joystick is present, since it could be the one
// chosen.
class SdlJoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps SDL from installing its own handlers for interrupt and terminate signals; it has
        // to be set before the subsystem starts.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        // Counted before any virtual joystick is attached, so the number covers real devices only.
        m_realJoysticks = SDL_NumJoysticks();
    }
    void TearDown() override {
        for (SDL_Joystick* j : m_opened) {
            SDL_JoystickClose(j);
        }
        for (int index : m_virtual) {
            SDL_JoystickDetachVirtual(index);
        }
        // SDL counts how often a subsystem is started, so this gives back the share taken in
        // SetUp.
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    // A virtual joystick; returns a handle to drive it.
    SDL_Joystick* Attach(int axes, int buttons) {
        const int index =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, 0);
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns one.
        EXPECT_GE(index, 0) << SDL_GetError();
        m_virtual.push_back(index);
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr) << SDL_GetError();
        m_opened.push_back(j);
        return j;
    }
    int m_realJoysticks = 0;
    std::vector<int> m_virtual;
    std::vector<SDL_Joystick*> m_opened;
};

TEST_F(SdlJoystickTest, AxesReadWithTheDeadZoneAndButtonsZeroToThree) {
    if (m_realJoysticks > 0) {
        GTEST_SKIP() << "a real joystick is attached";
    }
    SDL_Joystick* pad = Attach(2, 6);
    host::SdlJoystick stick;
    ASSERT_TRUE(stick.Open());
    EXPECT_TRUE(stick.Acquire());
    struct Case {
        Sint16 x, y;
        int wantX, wantY;
    };
    // Half deflection, 16384, still reads 0. Beyond it the rest of the range is spread over 0 to
    // 1000, so 24576, halfway through that rest, gives 500. The tolerance of 1 covers rounding.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{16384, -16384, 0, 0},
                          Case{32767, -32768, 1000, -1000}, Case{24576, 0, 500, 0}}) {
        SDL_JoystickSetVirtualAxis(pad, 0, c.x);
        SDL_JoystickSetVirtualAxis(pad, 1, c.y);
        ASSERT_TRUE(stick.Poll());
        const host::JoystickReading r = stick.Read();
        EXPECT_NEAR(r.x, c.wantX, 1) << c.x;
        EXPECT_NEAR(r.y, c.wantY, 1) << c.y;
    }
    for (int b = 0; b < 6; ++b) {
        SDL_JoystickSetVirtualButton(pad, b, b == 1 || b == 3 || b == 5);
    }
    ASSERT_TRUE(stick.Poll());
    const host::JoystickReading r = stick.Read();
    EXPECT_FALSE(r.buttons[0]);
    EXPECT_TRUE(r.buttons[1]);
    EXPECT_FALSE(r.buttons[2]);
    EXPECT_TRUE(r.buttons[3]);
    stick.Close();
    EXPECT_FALSE(stick.Poll());
}

TEST_F(SdlJoystickTest, TheLastJoystickThatSetsUpIsTheOneRead) {
    if (m_realJoysticks > 0) {
        GTEST_SKIP() << "a real joystick is attached";
    }
    SDL_Joystick* first = Attach(2, 4);
    SDL_Joystick* second = Attach(3, 4);
    host::SdlJoystick stick;
    ASSERT_TRUE(stick.Open());
    // Each device moves a different axis, so the reading tells them apart: x 0 and y 1000 can only
    // come from the second.
    SDL_JoystickSetVirtualAxis(first, 0, 32767);
    SDL_JoystickSetVirtualAxis(second, 1, 32767);
    ASSERT_TRUE(stick.Poll());
    EXPECT_EQ(stick.Read().x, 0);
    EXPECT_EQ(stick.Read().y, 1000);
}

TEST_F(SdlJoystickTest, AJoystickWithoutTwoAxesEndsTheSearch) {
    if (m_realJoysticks > 0) {
        GTEST_SKIP() << "a real joystick is attached";
    }
    SDL_Joystick* good = Attach(2, 4);
    Attach(1, 4);
    // This one has enough axes but stands behind the unfit one, so the search never gets to it.
    // Were it chosen, x would read 0 and not -1000.
    Attach(2, 4);
    host::SdlJoystick stick;
    ASSERT_TRUE(stick.Open());
    SDL_JoystickSetVirtualAxis(good, 0, -32768);
    ASSERT_TRUE(stick.Poll());
    EXPECT_EQ(stick.Read().x, -1000);
}

TEST_F(SdlJoystickTest, NoJoystickMeansNoneToOpen) {
    if (m_realJoysticks > 0) {
        GTEST_SKIP() << "a real joystick is attached";
    }
    host::SdlJoystick stick;
    EXPECT_FALSE(stick.Open());
    EXPECT_FALSE(stick.Acquire());
    EXPECT_FALSE(stick.Poll());
    // The subsystem taken by the test is still there: Open gave back only its own share.
    EXPECT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
}

} // namespace
