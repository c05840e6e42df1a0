#pragma once

#include "match/CMatchStep.h"
#include "match/FrameInput.h"
#include "platform/SettingsFormat.h"
#include "replay/CReplay.h"
#include "replay/CReplayRecorder.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

class CBattle;
class CCpuInputSource;
class CGameSettings;

// Every match into the replays folder, a local match's and a net match's alike, in parts of
// framesPerPart frames (an hour), each stamped with when it began. On once Enable names a
// folder; off for good, said once on standard error, once a part cannot be written.
class CMatchRecording : public IMatchRecorder {
public:
    // A part of a local match begins on the battle, with the settings and the CPU sides as
    // they stand then.
    CMatchRecording(CBattle* battle, const CGameSettings* settings, const CCpuInputSource* cpu)
        : m_battle(battle), m_settings(settings), m_cpu(cpu) {}

    void Enable(const std::string& folder, std::size_t framesPerPart);
    bool On() const { return m_recorder != nullptr; }
    // "" while recording is off.
    const std::string& Folder() const { return m_folder; }
    std::size_t FramesPerPart() const { return m_framesPerPart; }

    // A local match's frame input passes here before CBattle::Step (CMatchStep): a part
    // begins at the first frame, and its frames are recorded.
    FrameInput Record(const FrameInput& input) override;
    // After the frame: a whole part is written; the next frame begins the next.
    void AfterFrame() override;
    // The local match's part so far is written (the match ends, the window closes).
    void WriteNow();
    // The part WriteNow wrote last, until the next part begins: null when none was (recording
    // off, a part without frames, a write that failed). What "watch the replay" plays.
    const CReplay* LastWritten() const { return m_lastWritten; }
    // The parts begun from now on are the arcade's ladder matches (their facts say so).
    void SetArcade(bool on) { m_arcade = on; }

    // A net match's parts, recorded by the net match itself: the first began at began; each
    // part written stamps the next with now.
    void BeginNet(std::time_t began) { m_began = began; }
    void WriteNetPart(const CReplay& part, bool last);
    // What a net match's part says of itself beside its frames: a net match, the level, the
    // rounds won as the battle stands, the winner.
    static void NoteNetFacts(const CBattle& battle, std::uint8_t gameLevel, CReplay::Facts* facts);

private:
    void Begin();
    void Write(const CReplay& replay);
    void Off(const std::string& reason);

    CBattle* m_battle;
    const CGameSettings* m_settings;
    const CCpuInputSource* m_cpu;
    std::string m_folder;
    std::size_t m_framesPerPart = CReplayRecorder::MAX_FRAMES;
    std::unique_ptr<CReplayRecorder> m_recorder;
    std::vector<std::uint8_t> m_enemyData;
    std::time_t m_began = 0;
    const CReplay* m_lastWritten = nullptr;
    bool m_arcade = false;
};
