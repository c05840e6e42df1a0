/*
 * Builds each frame's input in layers: the inner source or the devices fill both sides, then the
 * sides switched on through SetSide are overwritten by their players' decisions.
 */
#include "cpu/CCpuInputSource.h"

#include "match/CBattle.h"

CCpuInputSource::CCpuInputSource(const CBattle* battle, IFrameInputSource* inner)
    : m_battle(battle), m_inner(inner) {}

void CCpuInputSource::SetSide(int side, int level, std::uint32_t seed) {
    if (side < 0 || side >= INPUT_PLAYERS) {
        return;
    }
    if (level < 0) {
        m_plays[side] = false;
        return;
    }
    // Only a side that was off takes the seed: level 2 with seed 7, then level 4 with seed 9,
    // plays on from seed 7.
    if (!m_plays[side]) {
        m_players[side].Start(side, level, seed);
        m_plays[side] = true;
    } else {
        m_players[side].SetLevel(level);
    }
}

bool CCpuInputSource::Plays(int side) const {
    return side >= 0 && side < INPUT_PLAYERS && m_plays[side];
}

int CCpuInputSource::LevelOf(int side) const {
    return Plays(side) ? m_players[side].Level() : -1;
}

FrameInput CCpuInputSource::NextInput(const FrameInput& devices) {
    FrameInput input = m_inner ? m_inner->NextInput(devices) : devices;
    for (int side = 0; side < INPUT_PLAYERS; ++side) {
        if (m_plays[side]) {
            // Decide measures speeds from one call to the next, so this must run once per frame.
            input.players[side] = m_players[side].Decide(*m_battle);
        }
    }
    return input;
}
