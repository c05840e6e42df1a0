/*
 * Runs a two-player match one frame at a time. Both Step overloads end in StepFrame, which loads
 * and binds everything on the first frame and then goes through controls, backgrounds, updates,
 * hit tests and drawing. m_roundResult steers this: once a defeat sets it, controls and hit tests
 * stop and EndOfRound counts m_endFrame until ResetRound starts the next round. Input from the
 * devices is first packed into a FrameInput, so live and supplied input take the same path through
 * ApplyControls.
 */
#include "match/CBattle.h"

#include "host/video/PaletteEntry.h"
#include "platform/BitmapLoader.h"
#include "platform/CInputDevices.h"
#include "platform/CMidiPlayer.h"
#include "platform/CSoundEffect.h"
#include "platform/CaptionLayout.h"
#include "platform/FrameSounds.h"

namespace {

struct SheetSize {
    int width;
    int height;
};

// The star layers copy a 239x319 area of this sheet, so it must not get smaller than that.
constexpr SheetSize STAR_SHEET = {240, 320};
constexpr SheetSize FLASH_SHEET = {240, 320};
// Also holds the divider strip, which DrawDivider takes from x 42 to 44 down to y 319.
constexpr SheetSize SHOT_SHEET = {50, 320};
constexpr SheetSize ENEMY_SHEET = {211, 116};
constexpr SheetSize SHIP_SHEET = {246, 126};
constexpr SheetSize HUD_SHEET = {209, 115};
constexpr SheetSize CAPTION_SHEET = {640, 480};
constexpr SheetSize STATUS_SHEET = {240, 12};

struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// Star colours by the first number drawn for a dot: white, red, blue, yellow.
constexpr Colour STAR_COLOURS[4] = {{255, 255, 255}, {255, 0, 0}, {0, 0, 255}, {255, 255, 0}};
constexpr Colour FLASH_COLOUR = {255, 255, 0};

} // namespace

// Only wires up the shared generator and explosion cycle; the sheets wait for the first frame or a
// restore. The parts are handed addresses of members, so the object has to stay where it is.
// Sounds and music are tested for null before this class plays them, but input is not: without
// devices, use Step(input) and nothing that reads them.
CBattle::CBattle(CSurface* playfields, CInputDevices* input, CSoundEffect* sounds,
                 CMidiPlayer* music)
    : m_playfields(playfields), m_input(input), m_music(music), m_sounds(sounds) {
    for (int i = 0; i < PLAYERS; ++i) {
        m_ships[i].Share(&m_rand, &m_explosion);
        m_enemies[i].UseRandom(&m_rand);
        m_specials[i].UseRandom(&m_rand);
    }
    // A new match numbers its frames from 1 again, and each of them sounds.
    FrameSounds::Forget();
}

CBattle::~CBattle() = default;

void CBattle::LoadSheets() {
    m_starSheet.CreateOffscreen(STAR_SHEET.width, STAR_SHEET.height, false);
    m_starSheet.Clear();
    m_starSheet.SetColorKey();
    // The sheet has to exist and be empty by now, as DrawStarDots only adds dots. It works on a
    // copy of the generator's state, so m_rand has not moved yet.
    DrawStarDots(m_rand.State());
    // The dots use up their draws of the match's generator.
    for (int i = 0; i < STAR_DOTS * 3; ++i) {
        // 50 dots at three draws each make 150, which leaves m_rand where it would be had it drawn
        // the dots itself.
        m_rand.Next();
    }

    // Solid yellow throughout, so it needs neither a bitmap nor a colour key.
    m_flashSheet.CreateOffscreen(FLASH_SHEET.width, FLASH_SHEET.height, false);
    for (int y = 0; y < FLASH_SHEET.height; ++y) {
        for (int x = 0; x < FLASH_SHEET.width; ++x) {
            m_flashSheet.SetPixelColour(x, y, FLASH_COLOUR.red, FLASH_COLOUR.green,
                                        FLASH_COLOUR.blue);
        }
    }

    m_shotSheet.CreateOffscreen(SHOT_SHEET.width, SHOT_SHEET.height, false);
    m_shotSheet.SetColorKey();
    LoadBitmapIntoSurface(m_shotSheet, BITMAP_SHOTS);

    m_enemySheet.CreateOffscreen(ENEMY_SHEET.width, ENEMY_SHEET.height, false);
    m_enemySheet.SetColorKey();
    host::PaletteEntry palette[host::PALETTE_SIZE];
    CreateSheetPalette(PALETTE_RESOURCE, palette);
    m_enemySheet.SetPalette(palette);
    LoadBitmapIntoSurface(m_enemySheet, BITMAP_ENEMIES);

    m_shipSheet.CreateOffscreen(SHIP_SHEET.width, SHIP_SHEET.height, false);
    m_shipSheet.SetColorKey();
    LoadBitmapIntoSurface(m_shipSheet, BITMAP_SHIPS);

    m_hudSheet.CreateOffscreen(HUD_SHEET.width, HUD_SHEET.height, false);
    m_hudSheet.SetColorKey();
    LoadBitmapIntoSurface(m_hudSheet, BITMAP_HUD);

    m_captionSheet.CreateOffscreen(CAPTION_SHEET.width, CAPTION_SHEET.height, false);
    m_captionSheet.SetColorKey();
    LoadBitmapIntoSurface(m_captionSheet, BITMAP_CAPTIONS);

    m_statusSheet.CreateOffscreen(STATUS_SHEET.width, STATUS_SHEET.height, false);
    m_statusSheet.SetColorKey();
    LoadBitmapIntoSurface(m_statusSheet, BITMAP_STATUS);
}

// The same seed gives the same dots, which lets a restored match rebuild its sheet from one
// number. Dots already there stay, so clear the sheet before redrawing.
void CBattle::DrawStarDots(std::uint32_t seed) {
    CRandom dots;
    dots.SetState(seed);
    // CMatchState::Restore compares this with the saved seed to tell whether the sheet must be
    // redrawn.
    m_starSeed = seed;
    for (int i = 0; i < STAR_DOTS; ++i) {
        // Three draws per dot, in this order: colour, row, column.
        const int c = dots.Next() % 4;
        const int y = dots.Next() % STAR_SHEET.height;
        const int x = dots.Next() % STAR_SHEET.width;
        m_starSheet.SetPixelColour(x, y, STAR_COLOURS[c].red, STAR_COLOURS[c].green,
                                   STAR_COLOURS[c].blue);
    }
}

void CBattle::SetLevel(int level) {
    m_ships[0].m_level = level;
    m_enemies[0].m_level = level;
    m_ships[1].m_level = level;
    m_enemies[1].m_level = level;
}

void CBattle::PrepareComponents() {
    LoadSheets();
    for (int i = 0; i < PLAYERS; ++i) {
        m_ships[i].Bind(&m_shipSheet, &m_hudSheet, &m_playfields[i], m_sounds, i);
    }
    for (int i = 0; i < PLAYERS; ++i) {
        m_enemies[i].Bind(&m_enemySheet, &m_playfields[i], m_sounds, &m_ships[i], &m_bullets[i]);
    }
    for (int i = 0; i < PLAYERS; ++i) {
        m_bullets[i].Bind(&m_shotSheet, &m_playfields[i]);
    }
    for (int i = 0; i < PLAYERS; ++i) {
        const int other = 1 - i;
        // A special weapon reaches across to the other side: player 1's (i = 0) gets enemies,
        // bullets and playfield of index 1, and both ships, its own first.
        m_specials[i].Bind(&m_enemies[other], &m_ships[i], &m_ships[other], &m_bullets[other],
                           &m_playfields[other], &m_captionSheet, &m_flashSheet, &m_enemySheet,
                           m_sounds, i);
    }
}

int CBattle::Step() {
    return StepFrame(nullptr);
}

// Level 0 means no change. Another level is set before the frame runs, even during the
// end-of-round sequence, when the controls in input are ignored.
int CBattle::Step(const FrameInput& input) {
    if (input.level != 0) {
        SetLevel(input.level);
    }
    return StepFrame(&input);
}

FrameInput CBattle::ReadInput() {
    // The devices are read exactly when the controls step would read them.
    if (m_roundResult != RESULT_NONE) {
        return FrameInput();
    }
    return ReadControls();
}

// UpdateComponents can set m_roundResult midway, so the tests of it below may differ within one
// frame. In the frame a ship falls, the controls have run, the hit tests are skipped and
// EndOfRound already counts its frame 1.
int CBattle::StepFrame(const FrameInput* input) {
    // Counted before anything can sound, since FrameSounds goes by this number.
    m_frames += 1;
    FrameSounds::BeginFrame(m_frames);
    if (!m_started) {
        StartMatch();
    }
    if (m_roundResult == RESULT_NONE) {
        RunControls(input);
    }
    // Every phase runs for player 1 and then for player 2 before the next phase begins. Both
    // sides draw from the one shared random generator, so this order of draws is the game:
    // the same inputs give the same match only in this order.
    DrawBackgrounds();
    UpdateComponents();
    if (m_roundResult == RESULT_NONE) {
        CheckHits();
    }
    DrawComponents();
    if (m_roundResult != RESULT_NONE) {
        EndOfRound();
    }
    return 1;
}

// Skipped when a restore has already prepared the components and set m_started; no song is started
// here then.
void CBattle::StartMatch() {
    PrepareComponents();
    m_started = 1;
    if (m_music) {
        PlaySong(SONG_MATCH, true);
    }
}

void CBattle::RunControls(const FrameInput* input) {
    if (input) {
        ApplyControls(*input);
    } else {
        ProcessControls();
    }
}

void CBattle::DrawBackgrounds() {
    // First of all: exploding enemies draw themselves over it as they update.
    DrawBackground(0);
    DrawBackground(1);
}

// The hit tests come later in the frame, so what they do to a ship can count in the defeat tests
// only in the next frame.
void CBattle::UpdateComponents() {
    for (int i = 0; i < PLAYERS; ++i) {
        m_enemies[i].ChargeGauge(m_ships[i]);
    }
    for (int i = 0; i < PLAYERS; ++i) {
        m_specials[i].Update();
    }

    // Player 2's test runs last, so when both ships fall in the same frame player 1 wins.
    if (m_ships[0].CheckDefeated() == 1) {
        m_roundResult = RESULT_PLAYER1_BEATEN;
    }
    if (m_ships[1].CheckDefeated() == 1) {
        m_roundResult = RESULT_PLAYER2_BEATEN;
    }

    for (int i = 0; i < PLAYERS; ++i) {
        m_enemies[i].Update();
    }
    for (int i = 0; i < PLAYERS; ++i) {
        m_bullets[i].Update();
    }
}

// Each side is tested only against itself: enemies, bullets and ship of the same index. Shots go
// first, so their effect on an enemy is settled before that enemy is tested against the ship.
void CBattle::CheckHits() {
    for (int i = 0; i < PLAYERS; ++i) {
        m_enemies[i].CheckShots(m_bullets[i]);
    }
    for (int i = 0; i < PLAYERS; ++i) {
        m_enemies[i].CheckShip(m_ships[i]);
    }
    for (int i = 0; i < PLAYERS; ++i) {
        m_bullets[i].CheckShip(m_ships[i]);
    }
}

// Later drawing covers earlier: captions lie under the ships, effects over the bullets, and the
// status frame and divider on top. The ships' Update runs here, so this phase must not be left out
// for frames that are never shown.
void CBattle::DrawComponents() {
    for (int i = 0; i < PLAYERS; ++i) {
        m_specials[i].DrawCaption();
    }
    // A ship moves as it is drawn.
    for (int i = 0; i < PLAYERS; ++i) {
        m_ships[i].Update();
    }
    for (int i = 0; i < PLAYERS; ++i) {
        m_enemies[i].Draw();
    }
    for (int i = 0; i < PLAYERS; ++i) {
        m_bullets[i].Draw();
    }
    for (int i = 0; i < PLAYERS; ++i) {
        m_specials[i].DrawEffects();
    }
    DrawStatusFrame();
    DrawDivider();
}

// Frame 1 plays the end sound, frame 30 starts the song, frames 31 to 260 show the pictures and
// frame 261 resets the round.
void CBattle::EndOfRound() {
    m_endFrame += 1;
    if (m_endFrame == 1 && m_sounds) {
        m_sounds[SOUND_ROUND_END].Play();
    }

    if (m_endFrame == END_JINGLE_FRAME && m_music) {
        if (m_roundResult == RESULT_PLAYER1_BEATEN && m_jingleStarted == 0) {
            PlaySong(SONG_PLAYER1_BEATEN, false);
            // Set even when PlaySong keeps silent, so a frame run again leaves the same state
            // behind.
            m_jingleStarted = 1;
        }
        if (m_roundResult == RESULT_PLAYER2_BEATEN && m_jingleStarted == 0) {
            PlaySong(SONG_PLAYER2_BEATEN, false);
            m_jingleStarted = 1;
        }
    }

    if (m_endFrame > END_JINGLE_FRAME && m_endFrame <= END_PICTURES_LAST_FRAME) {
        // Win slides down from the top edge, Lose up from y 260.
        const int winY = m_resultSlide;
        const int loseY = 260 - m_resultSlide;
        if (m_roundResult == RESULT_PLAYER1_BEATEN) {
            m_playfields[0].BltFast(10, loseY, m_captionSheet, CAPTION_LOSE_RECT, true);
            m_playfields[1].BltFast(35, winY, m_captionSheet, CAPTION_WIN_RECT, true);
        } else {
            m_playfields[0].BltFast(35, winY, m_captionSheet, CAPTION_WIN_RECT, true);
            m_playfields[1].BltFast(10, loseY, m_captionSheet, CAPTION_LOSE_RECT, true);
        }
        // The slide is 0 in frame 31 and grows by one a frame to 131 in frame 162, where Lose has
        // come up from y 260 to 129. The pictures then stand still until frame 260.
        if (m_resultSlide < RESULT_SLIDE_MAX) {
            m_resultSlide += 1;
        }
    }

    if (m_endFrame > END_PICTURES_LAST_FRAME) {
        ResetRound();
    }
}

// The win has to be credited before the result is cleared, as the result says whose it is. The
// frame count, vulcan delays and star offsets are not reset here and run on into the next round.
void CBattle::ResetRound() {
    if (m_roundResult == RESULT_PLAYER2_BEATEN) {
        m_ships[0].AddWin();
    } else if (m_roundResult == RESULT_PLAYER1_BEATEN) {
        m_ships[1].AddWin();
    }
    m_roundResult = RESULT_NONE;
    m_jingleStarted = 0;
    m_endFrame = 0;
    m_resultSlide = 0;
    // The special weapons only lose their captions: a running effect carries on.
    for (int i = 0; i < PLAYERS; ++i) {
        m_specials[i].Reset();
    }
    for (int i = 0; i < PLAYERS; ++i) {
        m_ships[i].Reset();
    }
    for (int i = 0; i < PLAYERS; ++i) {
        m_enemies[i].Reset();
    }
    for (int i = 0; i < PLAYERS; ++i) {
        m_bullets[i].Reset();
    }
    if (m_music) {
        PlaySong(SONG_MATCH, true);
    }
}

// Callers check m_music first; it is used here without a test.
void CBattle::PlaySong(int song, bool loop) {
    // A frame run again after a restore leaves the music as it is, and so does every frame
    // of a match whose songs are set from outside.
    if (m_songsFromOutside || !FrameSounds::Audible()) {
        return;
    }
    m_music->Load(song);
    m_music->Play(loop);
}

int CBattle::WantedSong(bool* loop) const {
    return SongFor(m_started, m_roundResult, m_endFrame, loop);
}

// Static and fed by three numbers, so that a live match and a saved state get the same answer.
// With a result set, end frame 29 still gives the looping match song and end frame 30 the result's
// song.
int CBattle::SongFor(int started, int roundResult, int endFrame, bool* loop) {
    *loop = false;
    if (!started) {
        return 0;
    }
    // The result cannot change during the end-of-round sequence: the hit tests, the only
    // damage, do not run in it.
    if (roundResult != RESULT_NONE && endFrame >= END_JINGLE_FRAME) {
        return roundResult == RESULT_PLAYER1_BEATEN ? SONG_PLAYER1_BEATEN : SONG_PLAYER2_BEATEN;
    }
    *loop = true;
    return SONG_MATCH;
}

// Can be called every tick, since a song that is already current is not loaded again; a different
// loop flag alone changes nothing. Unlike PlaySong it asks neither m_songsFromOutside nor Audible.
void CBattle::FollowMusic(int song, bool loop) {
    if (!m_music || song == 0 || m_music->m_song == song) {
        return;
    }
    m_music->Load(song);
    m_music->Play(loop);
}

// Passes on m_frames, so it must come after the restore has set that and before the next frame is
// stepped.
void CBattle::ExpectSoundsAgain() {
    if (!m_sounds) {
        return;
    }
    for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
        m_sounds[i].ExpectTakenBack(m_frames);
    }
}

// Belongs after the frames have been run again; called sooner, it would stop sounds those frames
// were still going to claim.
void CBattle::CutOffSounds() {
    if (!m_sounds) {
        return;
    }
    for (int i = 0; i < SOUND_SLOT_COUNT; ++i) {
        m_sounds[i].CutOffUntaken();
    }
}

bool CBattle::KeyDown(int code) const {
    // Codes come from the settings file: one outside the table is simply not assigned, and
    // no key has code 0.
    if (code <= 0 || code > 255) {
        return false;
    }
    // The high bit of a key's state byte says that it is down.
    return (m_input->m_keyState[code] & 0x80) != 0;
}

void CBattle::ProcessControls() {
    ApplyControls(ReadControls());
}

// Takes one snapshot for both players. Both joystick flags are read before the loop because either
// player's slot is worked out from the two together.
FrameInput CBattle::ReadControls() {
    m_input->ReadDevices();
    FrameInput input;
    const bool player1Uses = m_keys[0].m_useJoystick != 0;
    const bool player2Uses = m_keys[1].m_useJoystick != 0;
    for (int i = 0; i < PLAYERS; ++i) {
        const KeyBindings& keys = m_keys[i];
        PlayerInput& out = input.players[i];
        const struct {
            std::int32_t code;
            std::uint8_t bit;
        } held[] = {{keys.m_keyUp, INPUT_KEY_UP},
                    {keys.m_keyDown, INPUT_KEY_DOWN},
                    {keys.m_keyLeft, INPUT_KEY_LEFT},
                    {keys.m_keyRight, INPUT_KEY_RIGHT},
                    {keys.m_keyActivate, INPUT_KEY_ACTIVATE},
                    {keys.m_keyAttack, INPUT_KEY_ATTACK},
                    {keys.m_keyDefend, INPUT_KEY_DEFEND}};
        for (const auto& key : held) {
            if (KeyDown(key.code)) {
                out.keys |= key.bit;
            }
        }
        // Each player's own pad, or the one joystick of the one who plays with it.
        const int slot = m_input->JoystickSlotOf(i, player1Uses, player2Uses);
        // No joystick for this player: the keys gathered above still count.
        if (slot < 0) {
            continue;
        }
        const struct {
            int code;
            std::uint8_t bit;
        } directions[] = {{JOY_UP, INPUT_JOY_UP},
                          {JOY_DOWN, INPUT_JOY_DOWN},
                          {JOY_LEFT, INPUT_JOY_LEFT},
                          {JOY_RIGHT, INPUT_JOY_RIGHT}};
        for (const auto& direction : directions) {
            if (m_input->TestJoystick(slot, direction.code)) {
                out.joystick |= direction.bit;
            }
        }
        for (int b = 0; b < 4; ++b) {
            if (m_input->JoystickButton(slot, b)) {
                // Shifting relies on the four button bits following one another: b = 2 has to give
                // INPUT_JOY_BUTTON2.
                out.joystick |= static_cast<std::uint8_t>(INPUT_JOY_BUTTON0 << b);
            }
        }
    }
    return input;
}

void CBattle::ApplyControls(const FrameInput& input) {
    for (int i = 0; i < PLAYERS; ++i) {
        const std::uint8_t keys = input.players[i].keys;
        const std::uint8_t joy = input.players[i].joystick;
        CPlayerShip& ship = m_ships[i];

        // Grows by one each frame up to 6, so with the trigger released the gun is ready on the
        // fifth frame after a shot.
        if (m_vulcanDelay[i] < 6) {
            m_vulcanDelay[i] += 1;
        }

        // Up before down and right before left: with opposite keys the later one wins.
        if ((keys & INPUT_KEY_UP) || (joy & INPUT_JOY_UP)) {
            ship.Move(0, -1);
        }
        if ((keys & INPUT_KEY_DOWN) || (joy & INPUT_JOY_DOWN)) {
            ship.Move(0, 1);
        }
        if ((keys & INPUT_KEY_RIGHT) || (joy & INPUT_JOY_RIGHT)) {
            ship.Move(1, 0);
        }
        if ((keys & INPUT_KEY_LEFT) || (joy & INPUT_JOY_LEFT)) {
            ship.Move(-1, 0);
        }

        const bool activate = (keys & INPUT_KEY_ACTIVATE) != 0;
        const bool attackKey = (keys & INPUT_KEY_ATTACK) != 0;
        const bool defendKey = (keys & INPUT_KEY_DEFEND) != 0;

        // Activate turns attack and defend into the special weapon. The laser and vulcan tests
        // below want it up, so a key pressed together with it does not fire the normal weapon as
        // well.
        if ((attackKey && activate) || (joy & INPUT_JOY_BUTTON2)) {
            m_specials[i].Attack();
        }
        if ((defendKey && activate) || (joy & INPUT_JOY_BUTTON3)) {
            m_specials[i].Defend();
        }
        if ((attackKey && !activate) || (joy & INPUT_JOY_BUTTON1)) {
            if (ship.TryFireLaser() == 1) {
                if (m_sounds) {
                    m_sounds[SOUND_LASER].Play();
                }
                m_enemies[i].FireLaser(ship.m_posX + 20, ship.m_posY);
            }
        }
        if ((defendKey && !activate) || (joy & INPUT_JOY_BUTTON0)) {
            if (m_vulcanDelay[i] >= 5) {
                if (m_sounds) {
                    m_sounds[SOUND_VULCAN].Play();
                }
                m_bullets[i].Fire(ship.m_posX, ship.m_posY, 0, -1, KIND_SHOT);
                m_vulcanDelay[i] = 0;
            } else {
                // A held trigger adds this second step: after a shot the delay ends the next two
                // frames at 2 and 4, and the third lifts it to 5, so holding fires every third
                // frame.
                m_vulcanDelay[i] += 1;
            }
        }

        // The stars move against the ship: half its speed for the slow layer, three times
        // that for the fast one.
        int sx = 0;
        int sy = 0;
        // Asked after the moves above, so this frame's movement can count. A shift of 1 in y takes
        // 1 off the far layer and 3 off the near one; DrawBackground then adds 2 and 7, so they
        // still scroll down by 1 and 4. It also wraps the offsets, so it has to run between this
        // and the drawing of the layers.
        ship.GetScrollShift(&sx, &sy);
        m_farStarX[i] -= sx;
        m_farStarY[i] -= sy;
        m_nearStarX[i] -= 3 * sx;
        m_nearStarY[i] -= 3 * sy;
    }
}
