#pragma once

#include "cpu/CCpuPlayer.h"
#include "match/FrameInput.h"

#include <cstdint>

class CBattle;

// Puts CPU players in the place of the players' keys: for each side the CPU plays, the frame's
// input for that side is what the CPU decides (its seven keys, no joystick), whatever the keys
// and the joystick of that side did; the other side and the frame's Space and level are passed
// on as they came (from the inner source, if there is one, else from the devices).
//
//   CCpuInputSource cpu(&battle);
//   cpu.SetSide(1, level, seed);        // level 0 to CPU_LEVEL_MAX; -1: back to its keys
//   frame.m_inputSource = &cpu;
class CCpuInputSource : public IFrameInputSource {
public:
    explicit CCpuInputSource(const CBattle* battle, IFrameInputSource* inner = nullptr);

    // Level -1: the side plays from its keys again. A side that starts playing starts afresh;
    // one that only changes level keeps what it saw.
    void SetSide(int side, int level, std::uint32_t seed);
    bool Plays(int side) const;
    bool Any() const { return Plays(0) || Plays(1); }
    int LevelOf(int side) const;
    const CCpuPlayer& Player(int side) const { return m_players[side == 1 ? 1 : 0]; }

    FrameInput NextInput(const FrameInput& devices) override;

private:
    const CBattle* m_battle;
    IFrameInputSource* m_inner;
    CCpuPlayer m_players[INPUT_PLAYERS];
    bool m_plays[INPUT_PLAYERS] = {false, false};
};
