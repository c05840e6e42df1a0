// The SDL joystick against SDL's own virtual joysticks: set up, axes with the dead zone,
// buttons, which of several joysticks is used, and joysticks plugged in and pulled out, alone
// and under the game's input devices.
#include "host/sdl/SdlJoystick.h"
#include "host/input/Joystick.h"
#include "platform/CInputDevices.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test runs with its own share of SDL's joystick subsystem. What Attach makes is listed here
// for TearDown; devices from PlugIn are not, so those tests pull them out themselves.
class SdlJoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the subsystem starts: SDL looks at the hint when it would install its
        // SIGINT and SIGTERM handlers.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        // Counted before a virtual joystick is attached, so it covers the machine's own devices
        // alone. Those would take slots and shift the device indices, which is why the tests skip
        // when it is above zero.
        m_realJoysticks = SDL_NumJoysticks();
    }
    void TearDown() override {
        for (SDL_Joystick* j : m_opened) {
            SDL_JoystickClose(j);
        }
        for (int index : m_virtual) {
            SDL_JoystickDetachVirtual(index);
        }
        // SDL counts the starts of a subsystem, so this gives back only the share taken in SetUp.
        // It comes last because closing and detaching need the subsystem running.
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    // A virtual joystick; returns a handle to drive it.
    SDL_Joystick* Attach(int axes, int buttons) {
        const int index =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        m_virtual.push_back(index);
        SDL_Joystick* j = SDL_JoystickOpen(index);
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, so they do not
        // compile in a function that returns one.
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
    // The wanted figures fit a dead zone of half the travel with the rest spread over 0 to 1000.
    // 16384 is still 0; 24576 lies 8192 beyond it, half of the 16384 that remain, hence 500. The
    // positive end is 32767 and the negative -32768, so a difference of 1 is allowed.
    for (const Case& c : {Case{0, 0, 0, 0}, Case{16384, -16384, 0, 0},
                          Case{32767, -32768, 1000, -1000}, Case{24576, 0, 500, 0}}) {
        SDL_JoystickSetVirtualAxis(pad, 0, c.x);
        SDL_JoystickSetVirtualAxis(pad, 1, c.y);
        ASSERT_TRUE(stick.Poll());
        const host::JoystickReading r = stick.Read();
        EXPECT_NEAR(r.x, c.wantX, 1) << c.x;
        EXPECT_NEAR(r.y, c.wantY, 1) << c.y;
    }
    // Every other button is down, so a reading shifted by one would be wrong for all four buttons
    // checked below. The device has two more than those four.
    for (int b = 0; b < 6; ++b) {
        SDL_JoystickSetVirtualButton(pad, b, b == 1 || b == 3 || b == 5);
    }
    ASSERT_TRUE(stick.Poll());
    const host::JoystickReading r = stick.Read();
    EXPECT_FALSE(r.buttons[0]);
    EXPECT_TRUE(r.buttons[1]);
    EXPECT_FALSE(r.buttons[2]);
    EXPECT_TRUE(r.buttons[3]);
    // The device is still attached here, so the failing Poll comes from Close and not from a lost
    // joystick.
    stick.Close();
    EXPECT_FALSE(stick.Poll());
}

TEST_F(SdlJoystickTest, JoysticksThereAtTheStartTakeASlotEachInTheirOrder) {
    if (m_realJoysticks > 0) {
        GTEST_SKIP() << "a real joystick is attached";
    }
    SDL_Joystick* first = Attach(2, 4);
    SDL_Joystick* second = Attach(3, 4);
    host::SdlJoystick stick;
    ASSERT_TRUE(stick.Open());
    // A different axis is pushed on each device, so swapped slots would show as 1000 in the wrong
    // place.
    SDL_JoystickSetVirtualAxis(first, 0, 32767);
    SDL_JoystickSetVirtualAxis(second, 1, 32767);
    ASSERT_TRUE(stick.Poll());
    EXPECT_TRUE(stick.SlotInUse(0));
    EXPECT_TRUE(stick.SlotInUse(1));
    EXPECT_EQ(stick.ReadSlot(0).x, 1000);
    EXPECT_EQ(stick.ReadSlot(0).y, 0);
    EXPECT_EQ(stick.ReadSlot(1).x, 0);
    EXPECT_EQ(stick.ReadSlot(1).y, 1000);
    // Read is the first slot's, as the one joystick read.
    EXPECT_EQ(stick.Read().x, 1000);
}

TEST_F(SdlJoystickTest, AJoystickWithoutTwoAxesIsPassedOver) {
    if (m_realJoysticks > 0) {
        GTEST_SKIP() << "a real joystick is attached";
    }
    SDL_Joystick* good = Attach(2, 4);
    // Not a game controller to SDL either, so that it is read raw.
    const int oneAxis = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 1, 4, 0);
    ASSERT_GE(oneAxis, 0) << SDL_GetError();
    m_virtual.push_back(oneAxis);
    // Attached after the one-axis device, so that it lands in slot 1 only if the device passed
    // over uses up no slot.
    SDL_Joystick* third = Attach(2, 4);
    host::SdlJoystick stick;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(stick.Open());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("has no X and Y axes"), std::string::npos) << said;
    SDL_JoystickSetVirtualAxis(good, 0, -32768);
    SDL_JoystickSetVirtualAxis(third, 1, -32768);
    ASSERT_TRUE(stick.Poll());
    EXPECT_EQ(stick.ReadSlot(0).x, -1000);
    EXPECT_EQ(stick.ReadSlot(1).y, -1000);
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

// Plugged in and pulled out by hand: one virtual joystick, no bookkeeping of the fixture's.
int PlugIn() {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 4, 0);
    EXPECT_GE(index, 0) << SDL_GetError();
    return index;
}

void PullOut(int index) {
    EXPECT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
}

// The stick's position as the virtual device will report it, through a handle of the test's.
void Push(int index, Sint16 x, Sint16 y, bool button0) {
    // The position stays with the virtual device after this handle is closed. Two tests below push
    // before the stick has taken the device up, and expect the position at a later read.
    SDL_Joystick* handle = SDL_JoystickOpen(index);
    ASSERT_NE(handle, nullptr) << SDL_GetError();
    SDL_JoystickSetVirtualAxis(handle, 0, x);
    SDL_JoystickSetVirtualAxis(handle, 1, y);
    SDL_JoystickSetVirtualButton(handle, 0, button0 ? 1 : 0);
    SDL_JoystickClose(handle); // the stick's own reference keeps the device open
}

int Count(const std::string& text, const std::string& words) {
    int n = 0;
    for (std::size_t at = text.find(words); at != std::string::npos;
         at = text.find(words, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(SdlJoystickTest, AJoystickPluggedInPulledOutAndPluggedInAgainIsTakenUpEachTime) {
    if (m_realJoysticks > 0) {
        GTEST_SKIP() << "a real joystick is attached";
    }
    host::SdlJoystick stick;
    // A failed Open is not final: the same object is kept, and TrackDevices alone takes up the
    // joystick plugged in later.
    ASSERT_FALSE(stick.Open()) << "none at the start";
    EXPECT_FALSE(stick.TrackDevices());

    struct Step {
        bool plugIn; // false: pull out
        bool inUse;
        const char* says;
    };
    // The quote and space in front matter: "disconnected" contains "connected", so the bare word
    // would be found in both messages.
    const Step steps[] = {
        {true, true, "\" connected\n"},
        {false, false, "\" disconnected; playing with the keyboard\n"},
        {true, true, "\" connected\n"},
    };
    // Kept across the steps: a pull-out step detaches the device that the step before it plugged
    // in.
    int index = -1;
    for (const Step& step : steps) {
        if (step.plugIn) {
            index = PlugIn();
        } else {
            PullOut(index);
        }
        testing::internal::CaptureStderr();
        EXPECT_EQ(stick.TrackDevices(), step.inUse);
        // Said once: the next frames are quiet.
        EXPECT_EQ(stick.TrackDevices(), step.inUse);
        const std::string said = testing::internal::GetCapturedStderr();
        // The prefix is shared by both kinds of message, so one find over the two calls also rules
        // out a message of the other kind.
        EXPECT_EQ(Count(said, "zanbit: joystick \""), 1) << said;
        EXPECT_EQ(Count(said, step.says), 1) << said;
        if (step.inUse) {
            Push(index, 32767, -32768, true);
            ASSERT_TRUE(stick.Poll());
            EXPECT_EQ(stick.Read().x, 1000);
            EXPECT_EQ(stick.Read().y, -1000);
            EXPECT_TRUE(stick.Read().buttons[0]);
        } else {
            // The last push left the stick in a corner with button 0 down. The reading has to fall
            // back to rest, or the direction and the button would stay held after the device is
            // gone.
            EXPECT_FALSE(stick.Poll());
            EXPECT_EQ(stick.Read().x, 0);
            EXPECT_FALSE(stick.Read().buttons[0]);
        }
    }
    PullOut(index);
    stick.Close();
}

TEST_F(SdlJoystickTest, AThirdJoystickWaitsForAFreeSlotAndTheOtherKeepsItsOwn) {
    if (m_realJoysticks > 0) {
        GTEST_SKIP() << "a real joystick is attached";
    }
    SDL_Joystick* first = Attach(2, 4);
    SDL_Joystick* second = Attach(2, 4);
    host::SdlJoystick stick;
    ASSERT_TRUE(stick.Open());
    // Plugged in by hand after Open, so both slots are already filled when the stick first hears
    // of it.
    const int third = PlugIn();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(stick.TrackDevices());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "both slots are taken";
    // Three different positions, x at 1000, y at 1000 and x at -1000, so that a slot's reading
    // tells which device it holds.
    SDL_JoystickSetVirtualAxis(first, 0, 32767);
    SDL_JoystickSetVirtualAxis(second, 1, 32767);
    Push(third, -32768, 0, false);
    ASSERT_TRUE(stick.Poll());
    EXPECT_EQ(stick.ReadSlot(0).x, 1000) << "still the first";
    // The first goes (the fixture's list is no use after this: it is emptied).
    ASSERT_EQ(SDL_JoystickDetachVirtual(m_virtual[0]), 0);
    // SDL numbers the remaining devices anew after a detach: the second, stored as 1, is now 0,
    // and 1 is the third. TearDown would go by the old numbers.
    m_virtual.clear();
    testing::internal::CaptureStderr();
    // One call does both halves: it frees the slot of the lost joystick and gives it to the one
    // waiting.
    EXPECT_TRUE(stick.TrackDevices());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count(said, "disconnected"), 1) << said;
    // The line break is part of the search, because "disconnected" ends in the same word; the
    // message of the loss has to go on after it for the count to be 1.
    EXPECT_EQ(Count(said, "connected\n"), 1) << said;
    ASSERT_TRUE(stick.Poll());
    EXPECT_EQ(stick.ReadSlot(0).x, -1000) << "now the third, in the slot set free";
    EXPECT_EQ(stick.ReadSlot(1).y, 1000) << "the second keeps its slot";
    stick.Close();
    // Taken from the highest index down, so no remaining device changes its number. The loop
    // relies on the skip at the top: a real joystick could not be detached this way.
    while (SDL_NumJoysticks() > 0) {
        PullOut(SDL_NumJoysticks() - 1);
    }
}

TEST_F(SdlJoystickTest, TheGameTakesUpAJoystickThatComesBackAtTheNextFrame) {
    if (m_realJoysticks > 0) {
        GTEST_SKIP() << "a real joystick is attached";
    }
    host::SdlJoystick stick;
    // The stick is not opened here: the game's input devices reach it through this pointer. The
    // inner block ends their life before the pointer is cleared and the stick goes.
    host::SetJoystick(&stick);
    {
        CInputDevices input;
        input.CreateKeyboard();
        testing::internal::CaptureStderr();
        input.CreateJoystick();
        EXPECT_FALSE(input.m_hasJoystick);
        // Acquiring succeeds with the keyboard alone; a missing joystick is no failure.
        EXPECT_TRUE(input.AcquireDevices(false));
        // Attach, detach, attach: each time the next frame's read sees it.
        int index = PlugIn();
        Push(index, 0, 32767, false);
        // The test calls neither TrackDevices nor Poll, so ReadDevices has to notice the change
        // and deliver the new position in the same call.
        input.ReadDevices();
        EXPECT_TRUE(input.m_hasJoystick);
        EXPECT_TRUE(input.TestJoystick(JOY_DOWN));
        PullOut(index);
        input.ReadDevices();
        EXPECT_FALSE(input.m_hasJoystick);
        EXPECT_FALSE(input.TestJoystick(JOY_DOWN));
        EXPECT_EQ(input.m_joyState.lY, 0);
        index = PlugIn();
        Push(index, -32768, 0, true);
        input.ReadDevices();
        EXPECT_TRUE(input.m_hasJoystick);
        EXPECT_TRUE(input.TestJoystick(JOY_LEFT));
        // A pressed button has the high bit of its byte set, as in DirectInput's joystick state.
        EXPECT_EQ(input.m_joyState.rgbButtons[0], 0x80);
        const std::string said = testing::internal::GetCapturedStderr();
        // No pad at the start is the usual case: nothing is said about it.
        EXPECT_EQ(Count(said, "no joystick"), 0) << said;
        // Attach, detach, attach gives two and one. The last PullOut comes after the capture and
        // no read follows it, so it does not count.
        EXPECT_EQ(Count(said, "\" connected\n"), 2) << said;
        EXPECT_EQ(Count(said, "\" disconnected"), 1) << said;
        PullOut(index);
    }
    host::SetJoystick(nullptr);
}

} // namespace
