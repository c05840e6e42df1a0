#pragma once

// A whole match for tests: small sheets with known pixel values, a small "Enemy.dat" in a
// working directory of its own, the two playfields, the input devices and the match itself.
//
//   MatchWorld world;            // builds everything; the match has not stepped yet
//   world.Start();               // the first Step: sheets, binds, match song
//   world.Quiet();               // no enemy comes down by itself
//   world.Hold(world.P1().m_keyAttack); world.battle->Step();

#include "host/audio/OfflineAudioDevice.h"
#include "host/input/Joystick.h"
#include "host/video/Geometry.h"
#include "match/CBattle.h"
#include "match/KeyBindings.h"
#include "platform/CInputDevices.h"
#include "platform/CMidiPlayer.h"
#include "platform/CSoundEffect.h"
#include "platform/CSurface.h"
#include "support/ExitHook.h"
#include "support/RecordingMessageBox.h"
#include "support/ScopedDisplay.h"
#include "support/ScratchFolder.h"
#include "support/TestBitmaps.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace match_test {

// Pixel values of the test sheets: static colours of the display, so each stays itself.
constexpr std::uint8_t FLASH_YELLOW = 251; // what the flash sheet's yellow becomes
constexpr std::uint8_t WIN_VALUE = 249;
constexpr std::uint8_t LOSE_VALUE = 252;
constexpr std::uint8_t LAUNCHER_VALUE = 3;
constexpr std::uint8_t ENEMY_VALUE = 253;
constexpr std::uint8_t SHOT_VALUE = 250;
constexpr std::uint8_t DIVIDER_VALUE = 254;
constexpr std::uint8_t STATUS_VALUE = 246;
constexpr std::uint8_t SHIP_VALUE = 5;
constexpr std::uint8_t HUD_VALUE = 7;

// The value each caption's picture holds (index = caption number; 1 has none).
std::uint8_t CaptionValue(int caption);
// Where a caption shows in the opponent's playfield, as a point that nothing else covers.
constexpr int CAPTION_PROBE_X = 2;
constexpr int CAPTION_PROBE_Y = 151;

// The generator's formula, written out so that the tests do not rely on the game's copy.
inline int DrawFrom(std::uint32_t& s) {
    s = s * 214013u + 2531011u;
    return static_cast<int>((s >> 16) & 0x7FFF);
}

// Keys of the two players (DIK codes).
KeyBindings Player1Keys();
KeyBindings Player2Keys();

// "Enemy.dat" with types 0 to 5 as the game needs them.
std::vector<std::uint8_t> EnemyData();

// Songs of the test world: each holds its own number of blocks, so the loaded one can be told.
constexpr int MATCH_SONG_BLOCKS = 1;     // 171
constexpr int PLAYER1_BEATEN_BLOCKS = 2; // 169
constexpr int PLAYER2_BEATEN_BLOCKS = 3; // 172

// The sound device for tests that listen: made before the world, so that it outlives the
// world's effect slots. Nothing renders, so a voice once started stays sounding.
class ScopedOfflineAudio {
public:
    ScopedOfflineAudio();
    ~ScopedOfflineAudio();
    ScopedOfflineAudio(const ScopedOfflineAudio&) = delete;
    ScopedOfflineAudio& operator=(const ScopedOfflineAudio&) = delete;
    host::OfflineAudioDevice device;
};

class MatchWorld {
public:
    // joystick: installed for the input devices to find (null: no joystick). withSongs false
    // leaves the songs out, so the music player loads nothing.
    explicit MatchWorld(host::IJoystick* joystick = nullptr, bool withSongs = true);
    ~MatchWorld();
    MatchWorld(const MatchWorld&) = delete;
    MatchWorld& operator=(const MatchWorld&) = delete;

    void Start();
    // Stops both spawn schedules for this round.
    void Quiet();
    void Steps(int count);

    // Gives every slot a long sound of its own (needs a ScopedOfflineAudio).
    void LoadSounds();
    // How many of a slot's three voices have been started.
    int Sounding(int slot) const;

    void Hold(int code);
    void Release(int code);
    void ReleaseAll();

    CBattle& Battle() { return *battle; }
    const KeyBindings& P1() const { return battle->m_keys[0]; }
    const KeyBindings& P2() const { return battle->m_keys[1]; }

    // Active bullets of a pool, as slots.
    std::vector<int> ActiveBullets(int pool, int kind = -1) const;
    // Active enemies of a manager, as slots.
    std::vector<int> ActiveEnemies(int manager) const;

    // Whether every pixel of the rectangle of a playfield holds value.
    bool AreaHolds(int playfield, const host::Rect& area, std::uint8_t value) const;
    std::uint8_t Pixel(int playfield, int x, int y) const;

    ScopedExitHook exitHook;
    RecordingMessageBox messageBox;
    ScopedDisplay display;
    ScopedResourceTable resources;
    CSurface playfields[2];
    CInputDevices input;
    CSoundEffect sounds[SOUND_SLOT_COUNT];
    CMidiPlayer music;
    std::unique_ptr<CBattle> battle;

private:
    // The match's current directory, where it finds Enemy.dat.
    ScratchFolder m_folder{true};
};

} // namespace match_test
