/*
 * Builds a runnable match from made-up resources and gives tests the handles to drive and inspect
 * it. The constructor registers flat-coloured sheets and tiny songs under the resource numbers
 * used here, writes the enemy table into the scratch folder, and then creates the battle on top of
 * them. Tests press keys through the process-wide keyboard state, advance the battle frame by
 * frame, and read results back as pixel values, active slots or playing voices. Because the
 * keyboard, the joystick and the audio device are global, the constructor and destructors here
 * reset them so that one test does not leak into the next.
 */
#include "MatchWorld.h"

#include "enemies/EnemyDataFormat.h"
#include "host/audio/AudioSystem.h"
#include "host/audio/IVoice.h"
#include "host/input/KeyboardState.h"
#include "host/video/Display.h"
#include "support/AudioTestData.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace match_test {

namespace {

// One caption's area on the sheet and the single value that fills it, so that one pixel read from
// a playfield tells which caption was drawn.
struct CaptionPaint {
    int caption;
    host::Rect rect;
    std::uint8_t value;
};

// Painted in this order, so that where two pictures share rows the later one holds them.
constexpr CaptionPaint CAPTION_PAINT[] = {
    {4, {1, 1, 238, 26}, 1},       {8, {1, 27, 234, 52}, 2},     {10, {1, 53, 235, 78}, 4},
    {5, {1, 80, 234, 105}, 6},     {3, {1, 129, 223, 155}, 8},   {2, {1, 155, 164, 181}, 9},
    {7, {1, 184, 238, 257}, 247},  {9, {1, 256, 238, 308}, 248}, {6, {1, 308, 235, 339}, 253},
    {0, {42, 310, 235, 339}, 255},
};

// Half-open test: right and bottom are outside. {1, 1, 238, 26} covers x 1 to 237 and y 1 to 25.
bool Inside(const host::Rect& r, int x, int y) {
    return r.left <= x && x < r.right && r.top <= y && y < r.bottom;
}

// A bitmap whose colour table is the display's static colours, so that value v stays v.
host::DecodedBitmap StaticBitmap(int width, int height,
                                 const std::function<int(int x, int y)>& pixel) {
    host::DecodedBitmap bmp = MakeBitmap(width, height, pixel);
    for (int i = 0; i < 256; ++i) {
        const host::PaletteEntry c = host::Display::StaticColour(i);
        bmp.colours[i] = host::BitmapColour{c.red, c.green, c.blue};
    }
    return bmp;
}

// The win and lose pictures start at x 242, right of each caption, so returning early for them
// hides no caption.
int CaptionSheetPixel(int x, int y) {
    if (Inside({242, 0, 412, 62}, x, y)) {
        return WIN_VALUE;
    }
    if (Inside({246, 65, 466, 123}, x, y)) {
        return LOSE_VALUE;
    }
    int value = 0;
    // Runs on after a match, so the last match wins. At (50, 256) captions 7 and 9 both cover the
    // point and 9's value 248 results; at (50, 320) caption 0's 255 replaces caption 6's 253.
    for (const CaptionPaint& p : CAPTION_PAINT) {
        if (Inside(p.rect, x, y)) {
            value = p.value;
        }
    }
    return value;
}

using audiotest::Bytes;

// A song of `blocks` blocks of one do-nothing event each.
Bytes Song(int blocks) {
    // The same block is repeated, so the songs differ just in their block count, which is what the
    // song tests compare.
    const audiotest::Block nop{audiotest::EventBytes({{0, audiotest::Nop(), {}}})};
    return audiotest::Mids(96, 4096, 0,
                           std::vector<audiotest::Block>(static_cast<std::size_t>(blocks), nop));
}

// One second of a mono 8-bit 44100 Hz sound.
Bytes Sound() {
    return audiotest::Wave(audiotest::Constant(0x90, 44100));
}

// Slot n loads wave resource 900 + n, for example 904 for slot 4.
constexpr int TEST_WAVE_BASE = 900;

} // namespace

ScopedOfflineAudio::ScopedOfflineAudio() {
    host::AudioSystem::Install(&device, nullptr);
}

// The body runs before the member device is destroyed, so the audio system lets go of the pointer
// while it is still valid.
ScopedOfflineAudio::~ScopedOfflineAudio() {
    host::AudioSystem::Uninstall();
}

std::uint8_t CaptionValue(int caption) {
    for (const CaptionPaint& p : CAPTION_PAINT) {
        if (p.caption == caption) {
            return p.value;
        }
    }
    // A caption without a picture, such as 1, gives 0, the same value as the sheet's background.
    return 0;
}

// The two players' sets have no code in common, so keys of both can be held in the same frame.
KeyBindings Player1Keys() {
    KeyBindings k;
    k.m_keyUp = 0x11;       // W
    k.m_keyDown = 0x1F;     // S
    k.m_keyLeft = 0x1E;     // A
    k.m_keyRight = 0x20;    // D
    k.m_keyActivate = 0x2A; // left shift
    k.m_keyAttack = 0x2C;   // Z
    k.m_keyDefend = 0x2D;   // X
    k.m_useJoystick = 0;
    return k;
}

KeyBindings Player2Keys() {
    KeyBindings k;
    // The arrow keys: DIK codes of extended keys have the top bit set, as in 0xC8 for up.
    k.m_keyUp = 0xC8;
    k.m_keyDown = 0xD0;
    k.m_keyLeft = 0xCB;
    k.m_keyRight = 0xCD;
    k.m_keyActivate = 0x36; // right shift
    k.m_keyAttack = 0x33;   // comma
    k.m_keyDefend = 0x34;   // period
    k.m_useJoystick = 0;
    return k;
}

std::vector<std::uint8_t> EnemyData() {
    // A type's number is its position here, so the order matters: reinforcement tests expect type
    // 3 from player 1 and type 4 from player 2.
    const EnemyDataType types[] = {
        {3, 0, 1, 1, 0, 0, 40, 40},    // rock
        {2, 0, 2, 2, 40, 0, 80, 30},   // bursts into four fragments
        {1, 0, 3, 3, 80, 0, 140, 50},  // bursts into eight fragments
        {2, 0, 1, 2, 140, 0, 170, 30}, // player 1's reinforcement
        {2, 0, 1, 2, 170, 0, 200, 30}, // player 2's reinforcement
        {4, 0, 1, 1, 200, 0, 206, 6},  // fragment
    };
    std::vector<std::uint8_t> out;
    for (const EnemyDataType& t : types) {
        AppendEnemyDataType(out, t);
    }
    AppendEnemyDataValue(out, END_OF_TYPES);
    return out;
}

// The joystick is set before the input devices are created, because they look for it then. The
// members, the scratch folder among them, already exist when this body runs, so the relative file
// name below lands in that folder.
MatchWorld::MatchWorld(host::IJoystick* joystick, bool withSongs) {
    host::KeyboardState::ReleaseAll();
    host::SetJoystick(joystick);

    resources.AddBitmap(131, StaticBitmap(246, 126, [](int, int) { return SHIP_VALUE; }));
    resources.AddBitmap(135, StaticBitmap(50, 320, [](int x, int) {
                            return x == 42 || x == 43 ? DIVIDER_VALUE : SHOT_VALUE;
                        }));
    resources.AddBitmap(152, StaticBitmap(209, 115, [](int, int) { return HUD_VALUE; }));
    // The launcher's picture is a 31 by 30 patch inside the enemy sheet; tests probe it 15 pixels
    // in from its corner, well clear of the edges.
    resources.AddBitmap(158, StaticBitmap(211, 116, [](int x, int y) {
                            return Inside({115, 65, 146, 95}, x, y) ? LAUNCHER_VALUE : ENEMY_VALUE;
                        }));
    resources.AddBitmap(159, StaticBitmap(640, 480, CaptionSheetPixel));
    resources.AddBitmap(175, StaticBitmap(240, 12, [](int, int) { return STATUS_VALUE; }));
    if (withSongs) {
        resources.Add(host::ResourceType::Mids, 171, Song(MATCH_SONG_BLOCKS));
        resources.Add(host::ResourceType::Mids, 169, Song(PLAYER1_BEATEN_BLOCKS));
        resources.Add(host::ResourceType::Mids, 172, Song(PLAYER2_BEATEN_BLOCKS));
    }

    const std::vector<std::uint8_t> data = EnemyData();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the battle is created.
    std::ofstream("Enemy.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));

    for (CSurface& p : playfields) {
        p.CreateOffscreen(240, 320, false);
    }
    input.CreateKeyboard();
    input.CreateJoystick();
    battle = std::make_unique<CBattle>(playfields, &input, sounds, &music);
    battle->m_keys[0] = Player1Keys();
    battle->m_keys[1] = Player2Keys();
    battle->SetLevel(2);
}

MatchWorld::~MatchWorld() {
    // Done by hand because the folder member is declared after the battle and would otherwise be
    // removed first. The battle also goes before the joystick is taken away.
    battle.reset();
    host::KeyboardState::ReleaseAll();
    host::SetJoystick(nullptr);
}

void MatchWorld::Start() {
    battle->Step();
}

// Holds for the current round; the song test calls it again after each round reset.
void MatchWorld::Quiet() {
    for (CEnemyManager& m : battle->m_enemies) {
        m.m_spawnTimer = -1000000;
    }
}

void MatchWorld::Steps(int count) {
    for (int i = 0; i < count; ++i) {
        battle->Step();
    }
}

void MatchWorld::LoadSounds() {
    for (int slot = 0; slot < SOUND_SLOT_COUNT; ++slot) {
        resources.Add(host::ResourceType::Wave, TEST_WAVE_BASE + slot, Sound());
    }
    for (int slot = 0; slot < SOUND_SLOT_COUNT; ++slot) {
        // Throwing stops the test at once; otherwise a check for zero voices could pass merely
        // because nothing was loaded.
        if (!sounds[slot].Load(TEST_WAVE_BASE + slot)) {
            throw std::runtime_error("a test sound does not load");
        }
    }
}

// Voices that are null or not playing are skipped, so an unloaded slot gives 0. With three voices
// to a slot the count cannot pass 3, however many times the sound is started.
int MatchWorld::Sounding(int slot) const {
    int count = 0;
    for (host::IVoice* voice : sounds[slot].m_buffers) {
        std::uint32_t status = 0;
        if (voice && voice->GetStatus(&status) && (status & host::VOICE_STATUS_PLAYING)) {
            ++count;
        }
    }
    return count;
}

void MatchWorld::Hold(int code) {
    host::KeyboardState::SetKey(code, true);
}

void MatchWorld::Release(int code) {
    host::KeyboardState::SetKey(code, false);
}

void MatchWorld::ReleaseAll() {
    host::KeyboardState::ReleaseAll();
}

// Slots come in ascending order, which need not be firing order once slots are reused. A negative
// kind takes bullets of any kind.
std::vector<int> MatchWorld::ActiveBullets(int pool, int kind) const {
    std::vector<int> slots;
    const CBulletPool& p = battle->m_bullets[pool];
    for (int i = 0; i < MAX_BULLETS; ++i) {
        if (p.m_active[i] && (kind < 0 || p.m_kind[i] == kind)) {
            slots.push_back(i);
        }
    }
    return slots;
}

std::vector<int> MatchWorld::ActiveEnemies(int manager) const {
    std::vector<int> slots;
    const CEnemyManager& m = battle->m_enemies[manager];
    for (int i = 0; i < MAX_ENEMIES; ++i) {
        if (m.m_active[i]) {
            slots.push_back(i);
        }
    }
    return slots;
}

// Right and bottom are excluded, and an empty area counts as holding the value.
bool MatchWorld::AreaHolds(int playfield, const host::Rect& area, std::uint8_t value) const {
    const host::PixelSurface& s = *playfields[playfield].Surface();
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (s.At(x, y) != value) {
                return false;
            }
        }
    }
    return true;
}

std::uint8_t MatchWorld::Pixel(int playfield, int x, int y) const {
    return playfields[playfield].Surface()->At(x, y);
}

} // namespace match_test
