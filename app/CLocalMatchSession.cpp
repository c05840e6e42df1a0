#include "app/CLocalMatchSession.h"

#include "app/CDeviceInput.h"
#include "app/CMatchRecording.h"
#include "cpu/CCpuInputSource.h"
#include "match/CBattle.h"
#include "match/CMatchStep.h"

void CLocalMatchSession::SetMatch(int target, const int (&cpuLevels)[2]) {
    m_target = target;
    m_cpuLevels[0] = cpuLevels[0];
    m_cpuLevels[1] = cpuLevels[1];
}

void CLocalMatchSession::Begin() {
    m_results.Start(m_target, m_cpuLevels);
    m_confirms = 0;
}

bool CLocalMatchSession::OnKeyDown(int key, SessionNext* next) {
    (void)next;
    if (!m_results.Showing() || (key != VK_SPACE && key != VK_RETURN)) {
        return false;
    }
    ++m_confirms;
    return true;
}

SessionNext CLocalMatchSession::Tick() {
    if (m_results.Showing()) {
        // The battle stands still on the last round's result; the devices work the menu.
        const int confirms = m_confirms;
        m_confirms = 0;
        switch (m_results.Step(m_battle->ReadControls(), confirms)) {
        case RESULTS_REMATCH:
            return SESSION_REMATCH;
        case RESULTS_WATCH_REPLAY:
            return SESSION_WATCH_REPLAY;
        case RESULTS_TITLE:
            return SESSION_TO_TITLE;
        default:
            return SESSION_GOES_ON;
        }
    }
    FrameInput input = m_devices->Take();
    // The CPU decides its sides' keys before the source sees the input, so a recording holds
    // their keys like a person's.
    if (m_cpu->Any()) {
        input = m_cpu->NextInput(input);
    }
    if (m_source) {
        input = m_source->NextInput(input);
    }
    m_step->Run(input, m_recording);
    if (m_results.AfterFrame(*m_battle)) {
        // The match is over: its replay is written now, for watching it at once.
        m_recording->WriteNow();
        m_results.OfferReplay(m_recording->LastWritten() != nullptr);
    }
    return SESSION_GOES_ON;
}

void CLocalMatchSession::End() {
    m_recording->WriteNow();
}
