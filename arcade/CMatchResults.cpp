/*
 * Joins the score and the menu: the frame that decides the match opens the menu, and Step maps the
 * chosen index to a RESULTS_* value through m_items.
 */
#include "arcade/CMatchResults.h"

void CMatchResults::Start(int target, const int (&cpuLevels)[2]) {
    m_score.Start(target);
    m_menu.Close();
    m_cpuLevels[0] = cpuLevels[0];
    m_cpuLevels[1] = cpuLevels[1];
    OfferReplay(true);
}

bool CMatchResults::AfterFrame(const CBattle& battle) {
    // Without this the menu would open again every frame, since the score keeps returning true
    // once over.
    if (m_score.Over()) {
        return false;
    }
    if (!m_score.AfterFrame(battle)) {
        return false;
    }
    m_menu.Open(m_itemCount);
    return true;
}

void CMatchResults::OfferReplay(bool offered) {
    m_itemCount = 0;
    m_items[m_itemCount++] = RESULTS_REMATCH;
    if (offered) {
        m_items[m_itemCount++] = RESULTS_WATCH_REPLAY;
    }
    m_items[m_itemCount++] = RESULTS_TITLE;
    if (m_menu.IsOpen()) {
        // Opening again fits the new count, but moves the selection back to the first item.
        m_menu.Open(m_itemCount);
    }
}

int CMatchResults::Step(const FrameInput& controls, int confirmPresses) {
    const int chosen = m_menu.Step(controls, confirmPresses);
    return chosen < 0 ? RESULTS_NONE : m_items[chosen];
}
