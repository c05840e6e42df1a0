#pragma once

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

// Every match into the replays folder, a local match's and a net match's alike, in parts of
// framesPerPart frames (an hour), each stamped with when it began. On once Enable names a
// folder; off for good, said once on standard error, once a part cannot be written.
class CMatchRecording {
public:
    void Enable(const std::string& folder, std::size_t framesPerPart);
    bool On() const { return m_recorder != nullptr; }
    // "" while recording is off.
    const std::string& Folder() const { return m_folder; }
    std::size_t FramesPerPart() const { return m_framesPerPart; }

    // A local match's frame input passes here before CBattle::Step: a part begins at the first
    // frame (with the settings as the game holds them), and its frames are recorded.
    bool Waiting() const { return m_recorder && !m_recorder->Recording(); }
    // facts: who plays and the level (the time it began is the recording's own).
    void Begin(CBattle* battle, const std::int32_t (&settings)[SETTINGS_COUNT],
               const CReplay::Facts& facts);
    FrameInput Record(const FrameInput& input);
    // After the frame: a whole part is written; the next frame begins the next.
    void AfterFrame();
    // The local match's part so far is written (the match ends, the window closes).
    void WriteNow();

    // A net match's parts, recorded by the net match itself: the first began at began; each
    // part written stamps the next with now.
    void BeginNet(std::time_t began) { m_began = began; }
    // facts: the level and the rounds won as the battle stands when the part is written.
    void WriteNetPart(const CReplay& part, bool last, const CReplay::Facts& facts);

private:
    void Write(const CReplay& replay);
    void Off(const std::string& reason);

    std::string m_folder;
    std::size_t m_framesPerPart = CReplayRecorder::MAX_FRAMES;
    std::unique_ptr<CReplayRecorder> m_recorder;
    std::vector<std::uint8_t> m_enemyData;
    std::time_t m_began = 0;
};
