#include "video/CReplayVideo.h"

#include "app/CMainFrame.h"
#include "enemies/CEnemyManager.h"
#include "host/audio/AudioSystem.h"
#include "host/audio/OfflineAudioDevice.h"
#include "host/midi/MidiStream.h"
#include "host/resources/ResourceTable.h"
#include "host/video/Display.h"
#include "replay/CReplay.h"
#include "video/CExportWindow.h"
#include "video/CVideoEncoder.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int SOUND_FRAMES_PER_TICK = CVideoEncoder::SOUND_RATE / 100; // a tick is 10 ms

// What the export sets up for the program, taken down in reverse whatever way it ends.
class ExportScope {
public:
    ExportScope(const CReplay& replay, CExportWindow* window) {
        // The replay carries its enemies and needs no "Enemy.dat".
        CEnemyManager::UseEnemyData(replay.m_enemyData.data(), replay.m_enemyData.size());
        host::SetClock(window);
    }
    ~ExportScope() {
        m_frame.reset(); // its slots and player go before the sound they play on
        if (m_sound) {
            host::AudioSystem::Uninstall();
        }
        host::SetClock(nullptr);
        CEnemyManager::UseEnemyData(nullptr, 0);
    }
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;

    bool m_sound = false;
    // The frame is large: it holds every picture of the game.
    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace

CReplayVideo::Result CReplayVideo::Export(const CReplay& replay, const std::string& name,
                                          host::ISynth* synth, const std::string& path,
                                          Progress progress, void* context, std::string* problem) {
    if (host::AudioSystem::Installed()) {
        *problem = "the export needs the sound system to itself";
        return EXPORT_FAILED;
    }
    CVideoEncoder encoder;
    if (!encoder.Open(path, problem)) {
        return EXPORT_FAILED;
    }
    // The device and the window outlive the scope, which takes down what stands on them.
    host::OfflineAudioDevice device;
    CExportWindow window;
    ExportScope scope(replay, &window);
    // The sound goes in before the frame, whose slots and player find it at load.
    scope.m_sound = host::AudioSystem::Install(&device, synth);
    if (!scope.m_sound) {
        *problem = "the offline sound device did not start";
        return EXPORT_FAILED;
    }
    RegisterEmbeddedResources();
    scope.m_frame = std::make_unique<CMainFrame>(&window);
    CMainFrame& frame = *scope.m_frame;
    window.m_frame = &frame;
    // Sound, music and level as they were set for the match.
    frame.ApplySettings(replay.m_settings);
    frame.OnCreate(CVideoEncoder::SOURCE_WIDTH, CVideoEncoder::SOURCE_HEIGHT);
    frame.OnActivate(true);
    frame.PlayReplay(replay, name);

    std::vector<std::int16_t> samples(static_cast<std::size_t>(SOUND_FRAMES_PER_TICK) *
                                      CVideoEncoder::SOUND_CHANNELS);
    const long ticks = static_cast<long>(replay.m_frames.size());
    for (long tick = 1; tick <= ticks; ++tick) {
        window.m_tick = tick;
        if (window.m_timerRunning) {
            frame.OnTimer();
        }
        device.Pull(SOUND_FRAMES_PER_TICK, samples.data());
        // A song's block reports and loop restarts run on the MIDI layer's thread: waiting for
        // them keeps every export's sound the same.
        host::WaitMidiIdle();
        if (!encoder.AddSound(samples.data(), SOUND_FRAMES_PER_TICK, problem)) {
            return EXPORT_FAILED;
        }
        if (tick % 2 == 1) {
            const host::PixelSurface* screen = frame.Display().Surface();
            if (!screen || screen->Width() != CVideoEncoder::SOURCE_WIDTH ||
                screen->Height() != CVideoEncoder::SOURCE_HEIGHT) {
                *problem = "the screen is not 480x320";
                return EXPORT_FAILED;
            }
            if (!encoder.AddPicture(screen->Row(0), screen->Width(), host::Display::SystemPalette(),
                                    problem)) {
                return EXPORT_FAILED;
            }
        }
        if (progress && !progress(context, tick, ticks)) {
            encoder.Abort();
            return EXPORT_CANCELLED;
        }
    }
    return encoder.Finish(problem) ? EXPORT_DONE : EXPORT_FAILED;
}
