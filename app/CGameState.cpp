/*
 * Copies the screen flags, the title's progress and the battle into one flat block and back, so
 * that a run can be put back or compared by its hash. Save and Restore mirror each other field by
 * field, so a title field added to the struct needs a line in both. The 64-bit values go in as two
 * 32-bit halves and are joined again on the way out.
 */
#include "app/CGameState.h"

#include "app/CMainFrame.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<CGameState>);
static_assert(sizeof(CGameState) % 8 == 0, "the hash takes the state as whole 64-bit words");

namespace {

void Split(std::uint64_t value, std::uint32_t& low, std::uint32_t& high) {
    // The cast keeps the low 32 bits: 0x100000002 gives low 2 and high 1, and Join puts them back
    // together.
    low = static_cast<std::uint32_t>(value);
    high = static_cast<std::uint32_t>(value >> 32);
}

std::uint64_t Join(std::uint32_t low, std::uint32_t high) {
    return static_cast<std::uint64_t>(low) | (static_cast<std::uint64_t>(high) << 32);
}

} // namespace

void CGameState::Save(const CMainFrame& frame) {
    titleActive = frame.TitleActive() ? 1 : 0;
    matchActive = frame.MatchActive() ? 1 : 0;
    waitFirstTick = frame.m_waitFirstTick;
    // Set although it carries nothing, because Hash reads every word of the struct.
    spare = 0;
    const CTitleScreen& t = frame.m_title;
    title.startRequested = t.m_startRequested;
    title.prepared = t.m_prepared;
    title.phase = t.m_phase;
    title.result = t.m_result;
    title.startLatch = t.m_startLatch;
    title.logoStep = t.m_logoStep;
    title.logoDone = t.m_logoDone;
    title.creditsStep = t.m_creditsStep;
    title.creditsCounter = t.m_creditsCounter;
    title.starOffset = t.m_starOffset;
    Split(static_cast<std::uint64_t>(t.m_logoClock), title.logoClockLow, title.logoClockHigh);
    std::uint64_t orbit = 0;
    // The double's bits are copied, not converted, so it comes back exactly as it was.
    std::memcpy(&orbit, &t.m_orbit, sizeof orbit);
    Split(orbit, title.orbitLow, title.orbitHigh);
    match.Save(frame.m_battle);
}

void CGameState::Restore(CMainFrame& frame) const {
    frame.RestoreScreen(titleActive != 0, waitFirstTick != 0);
    CTitleScreen& t = frame.m_title;
    t.m_startRequested = title.startRequested;
    t.m_prepared = title.prepared;
    t.m_phase = title.phase;
    t.m_result = title.result;
    t.m_startLatch = title.startLatch;
    t.m_logoStep = title.logoStep;
    t.m_logoDone = title.logoDone;
    t.m_creditsStep = title.creditsStep;
    t.m_creditsCounter = title.creditsCounter;
    t.m_starOffset = title.starOffset;
    t.m_logoClock = static_cast<std::int64_t>(Join(title.logoClockLow, title.logoClockHigh));
    const std::uint64_t orbit = Join(title.orbitLow, title.orbitHigh);
    std::memcpy(&t.m_orbit, &orbit, sizeof orbit);
    match.Restore(frame.m_battle);
}

std::uint64_t CGameState::Hash() const {
    return StateHash64(reinterpret_cast<const std::uint32_t*>(this),
                       sizeof(CGameState) / sizeof(std::uint32_t));
}
