/*
 * Steps a CChoiceMenu frame by frame with made-up controls and checks what is selected and what
 * Step returns: -1 until a choice is made, then the index of that choice. Step's second argument
 * stands for Enter or Space. After Open the menu ignores held controls until they are let go, so a
 * test that wants its first press to count steps an empty FrameInput before it.
 */
#include "arcade/CChoiceMenu.h"

#include <gtest/gtest.h>

namespace {

FrameInput Keys(int player, std::uint8_t keys) {
    FrameInput input;
    input.players[player].keys = keys;
    return input;
}

FrameInput Joystick(int player, std::uint8_t joystick) {
    FrameInput input;
    input.players[player].joystick = joystick;
    return input;
}

TEST(ChoiceMenuTest, UpAndDownMoveOnceAPressAndGoRoundTheEnds) {
    CChoiceMenu menu;
    menu.Open(3);
    menu.Step(FrameInput(), 0);
    struct Step {
        FrameInput controls;
        int selected;
    };
    // The rows run in order on one menu, each starting from the selection the row before left. The
    // empty frames between them let the controls go, so that the next row is a new press.
    const Step steps[] = {
        {Keys(0, INPUT_KEY_DOWN), 1},
        {Keys(0, INPUT_KEY_DOWN), 1}, // held: no more
        {FrameInput(), 1},
        {Keys(1, INPUT_KEY_DOWN), 2}, // player 2's keys too
        {FrameInput(), 2},
        {Joystick(1, INPUT_JOY_DOWN), 0}, // round the end, by joystick
        {FrameInput(), 0},
        {Keys(0, INPUT_KEY_UP), 2}, // round the top
        {FrameInput(), 2},
        {Keys(0, INPUT_KEY_UP | INPUT_KEY_DOWN), 2}, // both at once: neither
    };
    for (const Step& step : steps) {
        EXPECT_EQ(menu.Step(step.controls, 0), -1);
        EXPECT_EQ(menu.Selected(), step.selected);
    }
}

TEST(ChoiceMenuTest, WhatIsHeldAsTheMenuOpensMustBeLetGoFirst) {
    CChoiceMenu menu;
    menu.Open(3);
    const FrameInput firing = Keys(0, INPUT_KEY_ATTACK | INPUT_KEY_DOWN);
    EXPECT_EQ(menu.Step(firing, 0), -1);
    EXPECT_EQ(menu.Step(firing, 0), -1);
    EXPECT_EQ(menu.Selected(), 0);
    EXPECT_EQ(menu.Step(FrameInput(), 0), -1);
    // Choosing 0 also shows that the down key held since the opening never moved the selection.
    EXPECT_EQ(menu.Step(Keys(0, INPUT_KEY_ATTACK), 0), 0);
}

TEST(ChoiceMenuTest, AnyFireKeyOrButtonOrEnterChoosesTheSelectedOne) {
    const FrameInput choosers[] = {
        Keys(0, INPUT_KEY_ATTACK),
        Keys(1, INPUT_KEY_DEFEND),
        Joystick(0, INPUT_JOY_BUTTON0),
        Joystick(1, INPUT_JOY_BUTTON3),
    };
    for (const FrameInput& chooser : choosers) {
        CChoiceMenu menu;
        // Starting at 1 tells a choice of the selected item from a choice of the first.
        menu.Open(3, 1);
        menu.Step(FrameInput(), 0);
        EXPECT_EQ(menu.Step(chooser, 0), 1);
    }
    CChoiceMenu menu;
    menu.Open(3, 2);
    // Enter or Space needs no letting go: each key-down is a press.
    EXPECT_EQ(menu.Step(Keys(0, INPUT_KEY_ATTACK), 1), 2);
    // The activation key is no choice.
    menu.Open(3);
    // With this frame the activation key is a new press, so the -1 comes from the key and not from
    // the wait after opening.
    menu.Step(FrameInput(), 0);
    EXPECT_EQ(menu.Step(Keys(0, INPUT_KEY_ACTIVATE), 0), -1);
}

TEST(ChoiceMenuTest, AClosedMenuChoosesNothingAndTheSizeIsHeldToItsRoom) {
    CChoiceMenu menu;
    EXPECT_EQ(menu.Step(Keys(0, INPUT_KEY_ATTACK), 1), -1);
    // A start index past the end falls back to 0, not to the last choice.
    menu.Open(CHOICE_MENU_MAX + 3, 99);
    EXPECT_EQ(menu.Count(), CHOICE_MENU_MAX);
    EXPECT_EQ(menu.Selected(), 0);
    menu.Close();
    EXPECT_FALSE(menu.IsOpen());
    EXPECT_EQ(menu.Step(FrameInput(), 1), -1);
}

} // namespace
