#pragma once

// The game's numbers that more than one place names: the resource ids that the generator
// gives its pictures, sounds and songs and the game loads them by, the sound-effect slots,
// the bullet kinds and the enemy types. Plain values only, so that the game, the generator
// and the benchmarks can all include it. (The joystick buttons of the controls are the bits
// of match/FrameInput.h.)

// Bitmaps.
constexpr int BITMAP_SHIPS = 131; // its colour table is also the game palette
constexpr int BITMAP_SHOTS = 135;
constexpr int BITMAP_HUD = 152;
constexpr int BITMAP_ENEMIES = 158;
constexpr int BITMAP_CAPTIONS = 159;
constexpr int BITMAP_LOGO = 161;
constexpr int BITMAP_TITLE = 164;
constexpr int BITMAP_ABOUT = 165;
constexpr int BITMAP_CREDITS = 170;
constexpr int BITMAP_STATUS = 175;

// The game palette is loaded by the name of the ship bitmap.
constexpr const char* PALETTE_RESOURCE = "#131";

// Icons of the window and the dialogs.
constexpr int ICON_WINDOW = 120;
constexpr int ICON_KEYBOARD = 132;
constexpr int ICON_JOYSTICK = 133;
constexpr int ICON_SPEAKER = 140;

// Sounds (WAVE).
constexpr int WAVE_EXPLOSION = 138;
constexpr int WAVE_BLAST = 139;
constexpr int WAVE_VULCAN = 143;
constexpr int WAVE_LASER = 144;
constexpr int WAVE_METAL_HIT = 154;
constexpr int WAVE_LAUNCH = 156;
constexpr int WAVE_FLASH = 160;
constexpr int WAVE_SHIP_HIT = 167;

// Songs (MIDS).
constexpr int SONG_TITLE = 148;
constexpr int SONG_OPENING = 162;
constexpr int SONG_PLAYER1_BEATEN = 169;
constexpr int SONG_MATCH = 171;
constexpr int SONG_PLAYER2_BEATEN = 172;
constexpr int GAME_SONGS[] = {SONG_TITLE, SONG_OPENING, SONG_PLAYER1_BEATEN, SONG_MATCH,
                              SONG_PLAYER2_BEATEN};

// The sound-effect slots. An enemy of explosion size c is destroyed with slot c + 1, so size 1
// sounds SOUND_EXPLOSION; slot 9 is never loaded.
constexpr int SOUND_VULCAN = 0;
constexpr int SOUND_LASER = 1;
constexpr int SOUND_EXPLOSION = 2;
constexpr int SOUND_ROUND_END = 4;
constexpr int SOUND_ENEMY_HIT = 5;
constexpr int SOUND_SPECIAL_SHOT = 6;
constexpr int SOUND_FLASH = 7;
constexpr int SOUND_SHIP_HIT = 8;

// The WAVE each of the slots 0 to 8 holds.
constexpr int LOADED_SOUND_SLOTS = 9;
constexpr int SOUND_SLOT_WAVES[LOADED_SOUND_SLOTS] = {WAVE_VULCAN,    WAVE_LASER, WAVE_EXPLOSION,
                                                      WAVE_EXPLOSION, WAVE_BLAST, WAVE_METAL_HIT,
                                                      WAVE_LAUNCH,    WAVE_FLASH, WAVE_SHIP_HIT};

// Bullet kinds. Kind 1 has a speed and a picture but nothing fires it.
constexpr int KIND_SHOT = 0; // the player's vulcan shot and the evasive enemies' bullet
constexpr int KIND_DROP = 2;
constexpr int KIND_VOLLEY = 3;
constexpr int KIND_SPLIT = 4;
constexpr int KIND_SPIRAL = 5; // the pool never moves it
constexpr int KIND_RISING = 6;

// Enemy types. The rocks come with the spawn schedule; the fighters are what a special attack
// sends into the opponent's playfield; medium and large rocks burst into fragments.
constexpr int ENEMY_SMALL_ROCK = 0;
constexpr int ENEMY_MEDIUM_ROCK = 1;
constexpr int ENEMY_LARGE_ROCK = 2;
constexpr int ENEMY_FIGHTER_FROM_PLAYER1 = 3;
constexpr int ENEMY_FIGHTER_FROM_PLAYER2 = 4;
constexpr int ENEMY_FRAGMENT = 5;
