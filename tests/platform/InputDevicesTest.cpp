// The input devices: the key state copied from the window's keyboard, the joystick behind its
// interface with the dead zone, activation, joysticks plugged in and pulled out, and the fatal
// reports.
#include "host/input/Joystick.h"
#include "host/input/KeyboardState.h"
#include "host/input/ScriptedJoystick.h"
#include "platform/CInputDevices.h"
#include "support/ExitHook.h"
#include "support/RecordingMessageBox.h"

#include <gtest/gtest.h>

namespace {

// The keyboard state and the registered joystick are shared by the whole process, so both are
// reset before and after every test. A test declares its stick before the CInputDevices that uses
// it: locals die in reverse order, and the destructor of CInputDevices still has to close the
// stick.
class InputDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::KeyboardState::ReleaseAll();
        host::SetJoystick(nullptr);
    }
    void TearDown() override {
        host::KeyboardState::ReleaseAll();
        host::SetJoystick(nullptr);
    }
};

TEST_F(InputDevicesTest, KeyStateIsCopiedFromTheKeyboardAtEachRead) {
    CInputDevices input;
    input.CreateKeyboard();
    ASSERT_TRUE(input.m_hasKeyboard);
    host::KeyboardState::SetKey(0x2C, true);
    host::KeyboardState::SetKey(0xC8, true);
    EXPECT_EQ(input.m_keyState[0x2C], 0) << "not before ReadDevices";
    input.ReadDevices();
    // A held key reads as 0x80, bit seven, and not as 1. The neighbouring code 0x2D stays 0, so
    // the codes are used directly as indexes.
    EXPECT_EQ(input.m_keyState[0x2C], 0x80);
    EXPECT_EQ(input.m_keyState[0xC8], 0x80);
    EXPECT_EQ(input.m_keyState[0x2D], 0);
    host::KeyboardState::SetKey(0x2C, false);
    input.ReadDevices();
    EXPECT_EQ(input.m_keyState[0x2C], 0);
    // The array holds the present level of a key, not a change: 0xC8 was not touched between the
    // two reads and still reads as held.
    EXPECT_EQ(input.m_keyState[0xC8], 0x80);
}

TEST_F(InputDevicesTest, WithoutAJoystickNoDirectionIsEverTrue) {
    CInputDevices input;
    input.CreateKeyboard();
    // A missing joystick is no failure. The return value stays true, and only m_hasJoystick tells
    // whether there is one.
    EXPECT_TRUE(input.CreateJoystick());
    EXPECT_FALSE(input.m_hasJoystick);
    input.ReadDevices();
    // The loop runs past the direction codes at both ends, so an out-of-range code must also
    // answer false.
    for (int code = -1; code <= 6; ++code) {
        EXPECT_FALSE(input.TestJoystick(code)) << code;
    }
    EXPECT_TRUE(input.AcquireDevices(false));
    EXPECT_TRUE(input.AcquireDevices(true));
}

TEST_F(InputDevicesTest, AJoystickThatCannotBeSetUpLeavesTheKeyboardAlone) {
    host::ScriptedJoystick stick;
    // Here a joystick object is registered but reports no device, unlike the null pointer of the
    // test before. Both must end in the same state.
    stick.m_attached = false;
    host::SetJoystick(&stick);
    CInputDevices input;
    EXPECT_TRUE(input.CreateJoystick());
    EXPECT_FALSE(input.m_hasJoystick);
    input.ReadDevices();
    EXPECT_EQ(stick.m_polls, 0);
}

TEST_F(InputDevicesTest, DirectionsFollowTheAxesPastTheDeadZone) {
    host::ScriptedJoystick stick;
    host::SetJoystick(&stick);
    CInputDevices input;
    input.CreateKeyboard();
    input.CreateJoystick();
    ASSERT_TRUE(input.m_hasJoystick);
    struct Case {
        int x, y;
        bool up, down, left, right;
    };
    // A direction needs more than 500 either way: 500 becomes 0, while 501 becomes 2 and counts as
    // right. Negative y is up. The last row lies outside the range on both axes and gives left and
    // down together, so diagonals set two directions.
    for (const Case& c :
         {Case{0, 0, false, false, false, false}, Case{500, -500, false, false, false, false},
          Case{501, 0, false, false, false, true}, Case{-501, 0, false, false, true, false},
          Case{0, -1000, true, false, false, false}, Case{0, 1000, false, true, false, false},
          Case{-2000, 2000, false, true, true, false}}) {
        stick.SetState(c.x, c.y, 0);
        input.ReadDevices();
        EXPECT_EQ(input.TestJoystick(JOY_UP), c.up) << c.x << "," << c.y;
        EXPECT_EQ(input.TestJoystick(JOY_DOWN), c.down) << c.x << "," << c.y;
        EXPECT_EQ(input.TestJoystick(JOY_LEFT), c.left) << c.x << "," << c.y;
        EXPECT_EQ(input.TestJoystick(JOY_RIGHT), c.right) << c.x << "," << c.y;
        // The row with x = -2000 is the one that tests this: the stored axis must be held at
        // -1000.
        EXPECT_GE(input.m_joyState.lX, -1000);
        EXPECT_LE(input.m_joyState.lX, 1000);
        EXPECT_FALSE(input.TestJoystick(0));
        EXPECT_FALSE(input.TestJoystick(5));
    }
}

TEST_F(InputDevicesTest, ButtonsZeroToThreeSetBitSeven) {
    host::ScriptedJoystick stick;
    host::SetJoystick(&stick);
    CInputDevices input;
    input.CreateJoystick();
    // The button mask has bits 1 and 3 set, so buttons 1 and 3 read 0x80 and the others 0.
    stick.SetState(0, 0, 0b1010);
    input.ReadDevices();
    EXPECT_EQ(input.m_joyState.rgbButtons[0], 0);
    EXPECT_EQ(input.m_joyState.rgbButtons[1], 0x80);
    EXPECT_EQ(input.m_joyState.rgbButtons[2], 0);
    EXPECT_EQ(input.m_joyState.rgbButtons[3], 0x80);
    EXPECT_EQ(stick.m_polls, 1);
}

TEST_F(InputDevicesTest, ActivationTakesAndReleasesTheJoystickAgainWithoutError) {
    host::ScriptedJoystick stick;
    host::SetJoystick(&stick);
    CInputDevices input;
    input.CreateKeyboard();
    input.CreateJoystick();
    // The argument tells whether the window is being deactivated: false takes the joystick, true
    // lets it go.
    EXPECT_TRUE(input.AcquireDevices(false));
    EXPECT_TRUE(stick.m_acquired);
    EXPECT_TRUE(input.AcquireDevices(false)) << "already acquired is not an error";
    EXPECT_TRUE(input.AcquireDevices(true));
    EXPECT_FALSE(stick.m_acquired);
}

TEST_F(InputDevicesTest, AJoystickThatRefusesActivationIsFatal) {
    host::ScriptedJoystick stick;
    stick.m_failAcquire = true;
    host::SetJoystick(&stick);
    CInputDevices input;
    input.CreateJoystick();
    RecordingMessageBox box;
    // The hook has to be in place before the fatal call, so that the exit comes back as a status
    // and the checks below can still run.
    ScopedExitHook exitHook;
    EXPECT_EQ(ExitStatusOf([&] { input.AcquireDevices(false); }), 1);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, "DInput Acquireのｴﾗｰです 強制終了します。");
    // The code stays in the object after the exit. The exit status is 1 for a failed poll as well,
    // so the code and the text are what tell the two reports apart.
    EXPECT_EQ(input.m_lastCode, 13201);
    // Deactivation never fails.
    EXPECT_TRUE(input.AcquireDevices(true));
}

TEST_F(InputDevicesTest, AFailedPollIsFatalUnderTheReportersName) {
    host::ScriptedJoystick stick;
    host::SetJoystick(&stick);
    CInputDevices input;
    input.CreateJoystick();
    // Set only after CreateJoystick, so that the setup succeeds and the poll alone fails.
    stick.m_failPoll = true;
    RecordingMessageBox box;
    ScopedExitHook exitHook;
    EXPECT_EQ(ExitStatusOf([&] { input.ReadDevices(); }), 1);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, "DirectInputのｴﾗｰ 強制終了します。");
    EXPECT_EQ(input.m_lastCode, 13103);
}

TEST_F(InputDevicesTest, DestructionClosesTheJoystick) {
    host::ScriptedJoystick stick;
    host::SetJoystick(&stick);
    {
        // The inner scope ends the life of the devices while the stick still exists and can be
        // asked whether it was closed.
        CInputDevices input;
        input.CreateJoystick();
        EXPECT_TRUE(stick.m_open);
    }
    EXPECT_FALSE(stick.m_open);
}

TEST_F(InputDevicesTest, AJoystickPluggedInLaterIsTakenUpAtTheNextRead) {
    host::ScriptedJoystick stick;
    stick.m_attached = false;
    host::SetJoystick(&stick);
    CInputDevices input;
    input.CreateKeyboard();
    input.CreateJoystick();
    ASSERT_FALSE(input.m_hasJoystick);
    // There is no joystick to take yet, but the active state must be remembered: the later read
    // relies on it to acquire the newcomer.
    EXPECT_TRUE(input.AcquireDevices(false)); // the window is active
    input.ReadDevices();
    EXPECT_EQ(stick.m_polls, 0);
    stick.m_attached = true;
    stick.SetState(1000, 0, 0b0100);
    input.ReadDevices();
    EXPECT_TRUE(input.m_hasJoystick);
    EXPECT_TRUE(stick.m_acquired) << "taken at once while the window is active";
    // The read that finds the joystick also polls it, so its axes and buttons count at once and
    // not one read later.
    EXPECT_EQ(stick.m_polls, 1);
    EXPECT_TRUE(input.TestJoystick(JOY_RIGHT));
    EXPECT_EQ(input.m_joyState.rgbButtons[2], 0x80);
}

TEST_F(InputDevicesTest, AJoystickPulledOutReadsCentredUntilItComesBack) {
    host::ScriptedJoystick stick;
    host::SetJoystick(&stick);
    CInputDevices input;
    // AcquireDevices is not called before the stick returns, so the window counts as inactive up
    // to that point.
    input.CreateJoystick();
    stick.SetState(-1000, 1000, 0b1111);
    input.ReadDevices();
    ASSERT_TRUE(input.TestJoystick(JOY_LEFT));
    // Out: no direction, no button, and the device is not read.
    stick.m_attached = false;
    input.ReadDevices();
    EXPECT_FALSE(input.m_hasJoystick);
    EXPECT_EQ(stick.m_polls, 1);
    for (int code : {JOY_UP, JOY_DOWN, JOY_LEFT, JOY_RIGHT}) {
        EXPECT_FALSE(input.TestJoystick(code)) << code;
    }
    // The stored state must be cleared when the stick goes. Otherwise the last x of -1000 would
    // keep pointing left with no device there.
    EXPECT_EQ(input.m_joyState.lX, 0);
    EXPECT_EQ(input.m_joyState.lY, 0);
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(input.m_joyState.rgbButtons[b], 0) << b;
    }
    // In again, while the window is inactive: read, not taken until activation.
    stick.m_attached = true;
    stick.SetState(0, -1000, 0);
    input.ReadDevices();
    EXPECT_TRUE(input.m_hasJoystick);
    EXPECT_FALSE(stick.m_acquired);
    EXPECT_TRUE(input.TestJoystick(JOY_UP));
    EXPECT_TRUE(input.AcquireDevices(false));
    EXPECT_TRUE(stick.m_acquired);
}

TEST_F(InputDevicesTest, AJoystickPluggedInThatRefusesToBeTakenIsFatal) {
    host::ScriptedJoystick stick;
    stick.m_attached = false;
    // The refusal can be set from the start, because activation without an attached joystick does
    // not try to acquire it and succeeds.
    stick.m_failAcquire = true;
    host::SetJoystick(&stick);
    CInputDevices input;
    input.CreateJoystick();
    EXPECT_TRUE(input.AcquireDevices(false));
    stick.m_attached = true;
    RecordingMessageBox box;
    ScopedExitHook exitHook;
    EXPECT_EQ(ExitStatusOf([&] { input.ReadDevices(); }), 1);
    // The failure happens inside ReadDevices but carries the code of a refused activation, 13201,
    // and not the poll's 13103.
    EXPECT_EQ(input.m_lastCode, 13201);
}

TEST_F(InputDevicesTest, DestructionClosesAJoystickThatWasNeverFound) {
    host::ScriptedJoystick stick;
    stick.m_attached = false;
    host::SetJoystick(&stick);
    {
        CInputDevices input;
        input.CreateJoystick();
    }
    // Even an absent joystick is being watched for, so closing must not depend on m_hasJoystick.
    // After it, an attached device is no longer noticed.
    stick.m_attached = true;
    EXPECT_FALSE(stick.TrackDevices()) << "no longer watching";
}

TEST(JoystickAxisTest, DeadZoneOfHalfTheRange) {
    struct Case {
        int in, out;
    };
    // Past 500 the rest is stretched to the full range, so there is no jump at the edge: 501 gives
    // (501 - 500) * 2 = 2 and 750 gives 500. Input beyond 1000 is held at the end.
    for (const Case& c : {Case{0, 0}, Case{499, 0}, Case{500, 0}, Case{-500, 0}, Case{501, 2},
                          Case{750, 500}, Case{1000, 1000}, Case{-1000, -1000}, Case{-750, -500},
                          Case{5000, 1000}, Case{-5000, -1000}}) {
        EXPECT_EQ(host::ApplyDeadZone(c.in), c.out) << c.in;
    }
}

TEST(JoystickAxisTest, RawRangesMapOntoMinusToPlusAThousand) {
    EXPECT_EQ(host::ScaleAxis(-32768, -32768, 32767), -1000);
    EXPECT_EQ(host::ScaleAxis(32767, -32768, 32767), 1000);
    // The 16-bit range has no exact middle, yet a raw 0 must read as centred: 32768 * 2000 / 65535
    // is just over 1000, which rounds down to 1000, and less 1000 that is 0.
    EXPECT_EQ(host::ScaleAxis(0, -32768, 32767), 0);
    EXPECT_EQ(host::ScaleAxis(0, 0, 255), -1000);
    EXPECT_EQ(host::ScaleAxis(255, 0, 255), 1000);
    EXPECT_EQ(host::ScaleAxis(300, 0, 255), 1000) << "clamped";
    // With equal ends the width is 0, so this case must be answered before any division by it.
    EXPECT_EQ(host::ScaleAxis(5, 7, 7), 0) << "an empty range reads centred";
    // The width here is 4294967295, which does not fit a 32-bit int, so the scaling needs wider
    // arithmetic. The minimum is written as a subtraction because 2147483648 is no int literal.
    EXPECT_EQ(host::ScaleAxis(2147483647, -2147483647 - 1, 2147483647), 1000);
}

} // namespace
