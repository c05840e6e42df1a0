#pragma once

#include "app/ISession.h"

class CCpuInputSource;
class CDeviceInput;
class CMatchRecording;
class CMatchStep;
class IFrameInputSource;

// A match on this machine: two players, one against the CPU, or the CPU watched (the CPU
// sides as the mode says). Each frame's input is the devices', then the CPU's for its sides,
// then a source's when one is set (a headless run's script of its own); it is recorded into
// the replays folder and run through the one match step.
class CLocalMatchSession : public ISession {
public:
    CLocalMatchSession(CDeviceInput* devices, CCpuInputSource* cpu, CMatchRecording* recording,
                       CMatchStep* step)
        : m_devices(devices), m_cpu(cpu), m_recording(recording), m_step(step) {}

    SessionNext Tick() override;
    // The match being played ends here: its replay is written.
    void End() override;

    // The input of the match's frames after the CPU's (null: none).
    void SetSource(IFrameInputSource* source) { m_source = source; }

private:
    CDeviceInput* m_devices;
    CCpuInputSource* m_cpu;
    CMatchRecording* m_recording;
    CMatchStep* m_step;
    IFrameInputSource* m_source = nullptr;
};
