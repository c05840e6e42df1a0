#pragma once

#include "tools/resgen/songs/Score.h"

// The game's songs. Each returns its finished score; looping songs end with a no-op on
// the bar line where the song starts over, every note already off.
Score ComposeOpeningTune();              // the logo: a short fanfare, 480 ticks a quarter
Score ComposeTitleTheme();               // the title screen, looping, 384 ticks a quarter
Score ComposeMatchTheme();               // the match, looping, 480 ticks a quarter
Score ComposeRoundEndAfterPlayer1Lost(); // 384 ticks a quarter
Score ComposeRoundEndAfterPlayer2Lost(); // 384 ticks a quarter

// General MIDI percussion keys on channel 10 used by the songs.
namespace drum {
constexpr int kKick = 36;
constexpr int kKickDeep = 35;
constexpr int kSnare = 38;
constexpr int kSnareBright = 40;
constexpr int kClap = 39;
constexpr int kHatClosed = 42;
constexpr int kHatPedal = 44;
constexpr int kHatOpen = 46;
constexpr int kCrash = 49;
constexpr int kCrash2 = 57;
constexpr int kRide = 51;
constexpr int kSplash = 55;
constexpr int kTomFloor = 41;
constexpr int kTomLow = 45;
constexpr int kTomMid = 47;
constexpr int kTomHigh = 50;
} // namespace drum
