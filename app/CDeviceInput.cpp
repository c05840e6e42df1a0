/*
 * Joins the devices' reading with the waiting Space presses and level; taking them clears them, so
 * each press counts for one frame.
 */
#include "app/CDeviceInput.h"

#include "match/CBattle.h"

FrameInput CDeviceInput::Take() {
    FrameInput input = m_battle->ReadInput();
    input.spaceDowns = m_spaceDowns;
    input.level = m_level;
    Forget();
    return input;
}

FrameInput CDeviceInput::Devices() {
    return m_battle->ReadInput();
}

std::uint8_t CDeviceInput::TakeSpaceDowns() {
    const std::uint8_t downs = m_spaceDowns;
    m_spaceDowns = 0;
    return downs;
}
