#pragma once

#include "app/ISession.h"
#include "arcade/CMatchResults.h"

class CBattle;
class CCpuInputSource;
class CDeviceInput;
class CMatchRecording;
class CMatchStep;
class IFrameInputSource;

// A match on this machine: two players, one against the CPU, or the CPU watched (the CPU
// sides as the mode says). Each frame's input is the devices', then the CPU's for its sides,
// then a source's when one is set (a headless run's script of its own); it is recorded into
// the replays folder and run through the one match step. A match with a length ends at the end
// of the round a side reaches it: its replay is written and the results screen shows, its
// choice made with the players' controls or Enter and Space.
class CLocalMatchSession : public ISession {
public:
    CLocalMatchSession(CBattle* battle, CDeviceInput* devices, CCpuInputSource* cpu,
                       CMatchRecording* recording, CMatchStep* step)
        : m_battle(battle), m_devices(devices), m_cpu(cpu), m_recording(recording), m_step(step) {}

    // The next match's length (MATCH_ENDLESS: rounds go on) and each side's CPU strength (-1
    // for a person), for its results; Begin starts its score.
    void SetMatch(int target, const int (&cpuLevels)[2]);
    void Begin() override;
    SessionNext Tick() override;
    // Space and Enter choose while the results show.
    bool OnKeyDown(int key, SessionNext* next) override;
    // The match being played ends here: its replay is written.
    void End() override;

    // The input of the match's frames after the CPU's (null: none).
    void SetSource(IFrameInputSource* source) { m_source = source; }

    // The match's score and, once it is over, its results screen.
    const CMatchResults& Results() const { return m_results; }
    // A match is being played (not over).
    bool Playing() const { return !m_results.Showing(); }

private:
    CBattle* m_battle;
    CDeviceInput* m_devices;
    CCpuInputSource* m_cpu;
    CMatchRecording* m_recording;
    CMatchStep* m_step;
    IFrameInputSource* m_source = nullptr;
    CMatchResults m_results;
    int m_target = MATCH_ENDLESS;
    int m_cpuLevels[2] = {-1, -1};
    int m_confirms = 0; // Enter and Space key-downs since the last tick
};
