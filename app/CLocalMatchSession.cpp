#include "app/CLocalMatchSession.h"

#include "app/CDeviceInput.h"
#include "app/CMatchRecording.h"
#include "cpu/CCpuInputSource.h"
#include "match/CMatchStep.h"

SessionNext CLocalMatchSession::Tick() {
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
    return SESSION_GOES_ON;
}

void CLocalMatchSession::End() {
    m_recording->WriteNow();
}
