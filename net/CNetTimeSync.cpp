/*
 * Estimates how far this side runs ahead by setting its own lead over the last frame heard against
 * the lead the peer reports.
 */
#include "net/CNetTimeSync.h"

void CNetTimeSync::Reset() {
    m_remoteFrame = 0;
    m_remoteAdvantage = 0;
    m_ticksSinceSkip = 0;
}

void CNetTimeSync::Heard(std::uint32_t remoteFrame, int remoteAdvantage) {
    // An equal frame passes too: a stalled peer's advantage can change while its frame stands
    // still.
    if (remoteFrame >= m_remoteFrame) {
        m_remoteFrame = remoteFrame;
        m_remoteAdvantage = remoteAdvantage;
    }
}

std::int8_t CNetTimeSync::Advantage(std::uint32_t ran) const {
    int advantage = static_cast<int>(ran) - static_cast<int>(m_remoteFrame);
    advantage = advantage < -128 ? -128 : (advantage > 127 ? 127 : advantage);
    return static_cast<std::int8_t>(advantage);
}

bool CNetTimeSync::ShouldSkip(std::uint32_t ran) {
    ++m_ticksSinceSkip;
    const int advantage = static_cast<int>(ran) - static_cast<int>(m_remoteFrame);
    // Leads of 4 here and 1 there give 3 / 2 = 1, enough to skip; a difference of 1 truncates to
    // 0.
    const int ahead = (advantage - m_remoteAdvantage) / 2;
    if (ahead >= 1 && m_ticksSinceSkip >= SKIP_EVERY_TICKS) {
        m_ticksSinceSkip = 0;
        return true;
    }
    return false;
}
