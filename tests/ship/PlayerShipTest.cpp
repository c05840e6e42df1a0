/*
 * Drives a CPlayerShip directly, with no battle running, and checks its state and the pixels it
 * leaves on a field surface. The fixture paints sheets whose pictures have values of their own, so
 * a pixel read back tells which picture was drawn. A test usually binds a fresh ship to these
 * surfaces, provokes a state with Hit, Move or ReverseControls, and then steps frames. Update
 * moves and draws the ship and runs the knock-back, while CheckDefeated counts the energy and
 * reversal timers, so a test calls the one its subject depends on.
 */
#include "enemies/ActorTestKit.h"
#include "platform/CRandom.h"
#include "platform/CSoundEffect.h"
#include "ship/CPlayerShip.h"

#include <gtest/gtest.h>

using namespace actors_test;

namespace {

// Pixel values of the test sheets: every picture its own value.
std::uint8_t FrameValue(int player, int frame, bool hit) {
    // Player 0's six frames get 1 to 6 and player 1's two get 7 and 8; a hit picture adds 10, so
    // player 1's frame 0 when hit is 17. No picture gets 0, which is left to mean an empty field
    // pixel.
    return static_cast<std::uint8_t>((hit ? 10 : 0) + (player == 0 ? 1 + frame : 7 + frame));
}
// These three must stay clear of the frame values, which end at 18, or one pixel could stand for
// two pictures.
constexpr std::uint8_t SHIELD = 20;
constexpr std::uint8_t LARGE_EXPLOSION = 21;
constexpr std::uint8_t SMALL_EXPLOSION = 22;
std::uint8_t WinDigit(int d) {
    return static_cast<std::uint8_t>(30 + d);
}
// Bar strips: column x of the strip holds 110 + (x - 50), for the window's range 50 to 149.
std::uint8_t BarColumn(int x) {
    // Column 50 gives 110 and column 149 gives 209, above the highest gauge digit value, 99, and
    // still within eight bits.
    return static_cast<std::uint8_t>(110 + x - 50);
}

// GoogleTest builds a new fixture for each test, so sheets, generator, sound counts and explosion
// cycle start afresh. Ships made in a loop inside one test share them.
class Ship : public ::testing::Test {
protected:
    // The rectangles are the places the ship is expected to copy from, so a changed source
    // rectangle in the ship shows up as a wrong value on the field.
    void SetUp() override {
        MakeSurface(m_shipSheet, 250, 130);
        MakeSurface(m_hudSheet, 210, 110);
        MakeSurface(m_field, 240, 320);
        const host::Rect p0[6] = {{0, 0, 31, 31},    {32, 0, 63, 31},   {127, 0, 156, 31},
                                  {157, 0, 186, 31}, {189, 0, 217, 31}, {217, 0, 245, 31}};
        const host::Rect p1[2] = {{64, 0, 94, 31}, {96, 0, 126, 31}};
        for (int f = 0; f < 6; ++f) {
            Fill(m_shipSheet, p0[f], FrameValue(0, f, false));
            // The hit version of a frame lies 95 rows below the normal one. The shield and the
            // explosions fill rows in between, down to row 93 at most.
            Fill(m_shipSheet, {p0[f].left, p0[f].top + 95, p0[f].right, p0[f].bottom + 95},
                 FrameValue(0, f, true));
        }
        for (int f = 0; f < 2; ++f) {
            Fill(m_shipSheet, p1[f], FrameValue(1, f, false));
            Fill(m_shipSheet, {p1[f].left, p1[f].top + 95, p1[f].right, p1[f].bottom + 95},
                 FrameValue(1, f, true));
        }
        Fill(m_shipSheet, {0, 37, 63, 94}, SHIELD);
        Fill(m_shipSheet, {64, 32, 126, 93}, LARGE_EXPLOSION);
        Fill(m_shipSheet, {127, 32, 177, 82}, SMALL_EXPLOSION);

        // Indexed by digit, although the picture of 0 stands last on the sheet, at x 99 after the
        // 9 at x 88.
        const host::Rect wins[10] = {
            {99, 2, 108, 21}, {1, 2, 10, 21},  {11, 2, 20, 21}, {23, 2, 32, 21}, {33, 2, 42, 21},
            {44, 2, 53, 21},  {55, 2, 64, 21}, {66, 2, 75, 21}, {78, 2, 87, 21}, {88, 2, 97, 21}};
        for (int d = 0; d < 10; ++d) {
            Fill(m_hudSheet, wins[d], WinDigit(d));
            // The small digits are 6 columns apart with 0 after 9: digit 1 starts at 3, digit 9 at
            // 51, and 0 at 57.
            const int left = d == 0 ? 57 : 6 * d - 3;
            for (int g = 0; g < 3; ++g) {
                Fill(m_hudSheet, {left, kDigitTop[g], left + 5, kDigitTop[g] + 10},
                     SmallDigit(g, d));
            }
        }
        for (int g = 0; g < 3; ++g) {
            for (int x = 50; x < 150; ++x) {
                Fill(m_hudSheet, {x, kBarTop[g], x + 1, kBarTop[g] + 9}, BarColumn(x));
            }
        }
    }

    // Also sets level 1, so a test for another level has to set m_level after this call. Tests
    // that draw nothing, such as the one for laser energy, can leave the binding out.
    void Bind(CPlayerShip& ship, int player) {
        ship.Share(&m_rand, &m_explosion);
        ship.Bind(&m_shipSheet, &m_hudSheet, &m_field, m_sound.slots, player);
        ship.m_level = 1;
    }

    // The gauges use separate blocks of values: laser digits 50 to 59, special 70 to 79, damage 90
    // to 99.
    static std::uint8_t SmallDigit(int gauge, int d) {
        return static_cast<std::uint8_t>(50 + 20 * gauge + d);
    }
    // Laser, special, damage.
    static constexpr int kDigitTop[3] = {38, 63, 86};
    static constexpr int kBarTop[3] = {52, 75, 98};
    // Left edge of the hundreds place on the field. Tens and units follow 5 pixels apart, so
    // damage has its places at 165, 170 and 175.
    static constexpr int kPlaceX[3] = {5, 85, 165};
    static constexpr int kBarX[3] = {21, 103, 185};

    ScopedExitHook m_exit;
    CSurface m_shipSheet;
    CSurface m_hudSheet;
    CSurface m_field;
    SoundSlots m_sound;
    // The match's generator and explosion cycle, which a battle would own.
    CRandom m_rand;
    ShipExplosionCycle m_explosion;
};

// ---- gauges and wins ----

struct GaugeCase {
    int gauge; // 0 laser, 1 special, 2 damage
    int value;
    int places[3]; // digit in each place, -1 for an empty place
    int shown;     // the value the bar shows
};

TEST_F(Ship, GaugesDrawTheirNumberWithoutLeadingZerosAndTheirBarWindow) {
    // The value shown differs from the one set in a single row: damage 104 is drawn as 100.
    const GaugeCase cases[] = {
        {0, 0, {-1, -1, 0}, 0},   {0, 9, {-1, -1, 9}, 9},   {0, 10, {-1, 1, 0}, 10},
        {0, 99, {-1, 9, 9}, 99},  {0, 100, {1, 0, 0}, 100}, {1, 9, {-1, -1, 9}, 9},
        {1, 10, {-1, 1, 0}, 10},  {1, 57, {-1, 5, 7}, 57},  {1, 99, {-1, 9, 9}, 99},
        {1, 100, {1, 0, 0}, 100}, {2, 9, {-1, -1, 9}, 9},   {2, 10, {-1, 1, 0}, 10},
        {2, 99, {-1, 9, 9}, 99},  {2, 100, {1, 0, 0}, 100}, {2, 104, {1, 0, 0}, 100},
        {2, 3, {-1, -1, 3}, 3},
    };
    for (const GaugeCase& c : cases) {
        CPlayerShip ship;
        Bind(ship, 0);
        m_field.Clear();
        switch (c.gauge) {
        case 0:
            ship.m_laserEnergy = c.value;
            ship.DrawLaserGauge();
            break;
        case 1:
            ship.m_specialGauge = c.value;
            ship.DrawSpecialGauge();
            break;
        default:
            ship.m_damage = c.value;
            ship.DrawDamageGauge();
            // Drawing the damage gauge also writes the limited value back, so 104 becomes 100 in
            // the ship itself.
            EXPECT_EQ(ship.m_damage, c.value > 100 ? 100 : c.value);
            break;
        }
        for (int p = 0; p < 3; ++p) {
            const int x = kPlaceX[c.gauge] + 5 * p;
            // A suppressed leading zero must leave the cleared field in view, hence 0 here and not
            // the picture of the digit 0.
            const std::uint8_t want = c.places[p] < 0 ? 0 : SmallDigit(c.gauge, c.places[p]);
            EXPECT_TRUE(BlockHolds(m_field, x, 309, 5, 10, want))
                << "gauge " << c.gauge << " value " << c.value << " place " << p;
        }
        // The bar shows the strip from 100 - v/2 on, 50 columns, 9 rows.
        for (int i = 0; i < 50; ++i) {
            // Value 57 starts at strip column 100 - 28 = 72, which holds 132. Value 0 covers
            // columns 100 to 149 and value 100 covers 50 to 99, so the two extremes use the whole
            // strip.
            ASSERT_TRUE(BlockHolds(m_field, kBarX[c.gauge] + i, 309, 1, 9,
                                   BarColumn(100 - c.shown / 2 + i)))
                << "gauge " << c.gauge << " value " << c.value << " column " << i;
        }
        // The bar is one row lower in height than the digits, so the row under it must stay empty.
        EXPECT_EQ(Pixel(m_field, kBarX[c.gauge], 318), 0);
    }
}

struct WinCase {
    int player;
    int wins;
    int tens; // -1: none
    int units;
};

TEST_F(Ship, WinsAreDrawnInTheCornerOfEachPlayer) {
    const WinCase cases[] = {{0, 0, -1, 0}, {0, 9, -1, 9}, {0, 10, 1, 0}, {0, 99, 9, 9},
                             {1, 7, -1, 7}, {1, 10, 1, 0}, {1, 42, 4, 2}};
    for (const WinCase& c : cases) {
        CPlayerShip ship;
        Bind(ship, c.player);
        m_field.Clear();
        ship.m_wins = c.wins;
        ship.DrawWins();
        // The units keep their place 10 pixels in even below ten wins, when the tens place stays
        // empty.
        const int x0 = c.player == 0 ? 200 : 1;
        EXPECT_TRUE(BlockHolds(m_field, x0 + 10, 1, 9, 19, WinDigit(c.units))) << c.wins;
        EXPECT_TRUE(BlockHolds(m_field, x0, 1, 9, 19, c.tens < 0 ? 0 : WinDigit(c.tens))) << c.wins;
    }
}

TEST_F(Ship, TheWinCountSaturatesAtNinetyNine) {
    CPlayerShip ship;
    for (int i = 0; i < 120; ++i) {
        ship.AddWin();
    }
    EXPECT_EQ(ship.m_wins, 99);
    ship.Reset();
    EXPECT_EQ(ship.m_wins, 99); // a new round keeps the wins
}

// ---- hits and knock-back ----

TEST_F(Ship, AHitDamagesAndKnocksBackSidewaysByTheParityOfTheNextNumber) {
    for (int odd = 0; odd < 2; ++odd) {
        CPlayerShip ship;
        Bind(ship, 0);
        // Picks a generator state whose next number has the wanted parity: odd knocks the ship to
        // the right, even to the left.
        m_rand.SetState(StateWhoseNextDraw([odd](int r) { return r % 2 == odd; }));
        ship.m_velX = 4; // ignored while knocked back
        ship.Hit(8);
        EXPECT_EQ(ship.m_damage, 8);
        EXPECT_EQ(ship.m_knockDx, odd ? 4 : -4);
        for (int frame = 0; frame < 11; ++frame) {
            EXPECT_EQ(ship.m_knockActive, 1) << frame;
            // Set again for each frame, so that there is a velocity to ignore however the last
            // update left it.
            ship.m_velX = 4;
            ship.Update();
        }
        EXPECT_EQ(ship.m_knockActive, 0);
        // The 20 pixels are five steps of 4, fewer than the eleven updates. The velocity adds
        // nothing, or the left and right ends would not lie evenly about 110.
        EXPECT_EQ(ship.m_posX, 110 + (odd ? 20 : -20));
        EXPECT_EQ(ship.m_posY, 225);
    }
}

TEST_F(Ship, ASecondHitDuringTheKnockBackDoesNothingAtAll) {
    CPlayerShip ship;
    Bind(ship, 0);
    ship.Hit(5);
    for (int frame = 0; frame < 10; ++frame) {
        ship.Update();
        // Comparing the state shows that an ignored hit draws no number. A draw would shift the
        // sequence for everything else that uses the shared generator.
        const std::uint32_t before = m_rand.State();
        ship.Hit(8);
        EXPECT_EQ(ship.m_damage, 5) << frame;
        EXPECT_EQ(ship.m_knockTimer, frame + 1);
        EXPECT_EQ(m_rand.State(), before);
    }
    EXPECT_EQ(m_sound.Plays(8), 1); // no sound for the ignored hits
    ship.Update();                  // the eleventh frame ends it
    ship.Hit(8);
    EXPECT_EQ(ship.m_damage, 13);
    EXPECT_EQ(m_sound.Plays(8), 2);
    EXPECT_EQ(ship.m_knockTimer, 0);
}

TEST_F(Ship, AKnockBackNearAnEdgeEndsAtTheBound) {
    CPlayerShip ship;
    Bind(ship, 0);
    ship.m_posX = 20;
    ship.m_posY = 250;
    m_rand.SetState(StateWhoseNextDraw([](int r) { return r % 2 == 0; })); // to the left
    ship.Hit(8);
    for (int frame = 0; frame < 11; ++frame) {
        ship.Update();
    }
    // Without bounds the knock-back would carry the ship from 20 to 0 and from 250 to 275.
    EXPECT_EQ(ship.m_posX, 16);
    EXPECT_EQ(ship.m_posY, 255);
}

TEST_F(Ship, DamageNinetySixAndAHitOfEightBeatsTheShip) {
    CPlayerShip ship;
    Bind(ship, 0);
    ship.m_damage = 96;
    ship.Hit(8);
    // Hit adds without a limit, 96 + 8 = 104. The cut to 100 comes with the next Update, and 100
    // is still enough to count as beaten.
    EXPECT_EQ(ship.m_damage, 104);
    EXPECT_EQ(ship.CheckDefeated(), 1);
    EXPECT_EQ(ship.m_destroyed, 1);
    ship.Update();
    EXPECT_EQ(ship.m_damage, 100);
    EXPECT_TRUE(BlockHolds(m_field, 165, 309, 5, 10, SmallDigit(2, 1)));
    EXPECT_EQ(ship.CheckDefeated(), 1);
}

TEST_F(Ship, DamageOfExactlyAHundredBeatsTheShipAndStopsTheBookkeeping) {
    CPlayerShip ship;
    ship.m_damage = 99;
    EXPECT_EQ(ship.CheckDefeated(), 0);
    ship.m_damage = 100;
    // Started after the call at damage 99, so its timer still has its first value, 1, when
    // CheckDefeated finds the ship beaten and leaves the timers alone.
    ship.ReverseControls();
    const int energyTimer = ship.m_energyTimer;
    EXPECT_EQ(ship.CheckDefeated(), 1);
    EXPECT_EQ(ship.m_energyTimer, energyTimer);
    EXPECT_EQ(ship.m_reverseTimer, 1);
}

// ---- steering ----

TEST_F(Ship, AtLevelsOneAndTwoAHeldKeyMovesFourPixelsAndTheShipStopsOnRelease) {
    for (int level = 1; level <= 2; ++level) {
        CPlayerShip ship;
        Bind(ship, 0);
        ship.m_level = level;
        ship.Move(1, 0);
        // A 0 leaves that axis as the earlier call set it, so the two calls together move the ship
        // diagonally.
        ship.Move(0, -1);
        ship.Update();
        EXPECT_EQ(ship.m_posX, 114);
        EXPECT_EQ(ship.m_posY, 196);
        // At these levels a velocity lasts for one update, so without a new Move the ship stays
        // where it is.
        ship.Update();
        EXPECT_EQ(ship.m_posX, 114);
        // The controls' order: up, down, right, left; the later call wins.
        ship.Move(0, -1);
        ship.Move(0, 1);
        ship.Move(1, 0);
        ship.Move(-1, 0);
        ship.Update();
        EXPECT_EQ(ship.m_posX, 110);
        EXPECT_EQ(ship.m_posY, 200);
    }
}

TEST_F(Ship, AtLevelThreeTheShipAcceleratesToFiveAndKeepsDrifting) {
    CPlayerShip ship;
    Bind(ship, 0);
    ship.m_level = 3;
    ship.m_posX = 20;
    const int speeds[] = {1, 2, 3, 4, 5, 5, 5};
    int x = 20;
    for (int speed : speeds) {
        // Each Move adds 1 to the velocity until it reaches 5. The seven frames cover
        // 1+2+3+4+5+5+5 = 25 pixels, from 20 to 45.
        ship.Move(1, 0);
        ship.Update();
        x += speed;
        EXPECT_EQ(ship.m_posX, x);
    }
    ship.Update(); // released: still drifting
    EXPECT_EQ(ship.m_posX, x + 5);
    for (int frame = 0; frame < 60; ++frame) {
        ship.Update();
    }
    EXPECT_EQ(ship.m_posX, 189); // stopped by the bound, velocity kept
    EXPECT_EQ(ship.m_velX, 5);

    // Opposite keys cancel below full speed. Each call is clamped, so at full speed right
    // (clamped back to 5) and then left leave 4.
    ship.m_velX = 3;
    ship.Move(1, 0);
    ship.Move(-1, 0);
    EXPECT_EQ(ship.m_velX, 3);
    ship.m_velX = 5;
    ship.Move(1, 0);
    ship.Move(-1, 0);
    EXPECT_EQ(ship.m_velX, 4);
}

TEST_F(Ship, ABeatenShipAtLevelThreeKeepsDrifting) {
    CPlayerShip ship;
    Bind(ship, 0);
    ship.m_level = 3;
    ship.Move(0, 1);
    ship.m_damage = 100;
    ship.CheckDefeated();
    // The single Move gave a velocity of 1, so two updates take the ship from 200 to 202. Being
    // beaten does not clear the velocity.
    ship.Update();
    ship.Update();
    EXPECT_EQ(ship.m_posY, 202);
}

TEST_F(Ship, ReversedControlsNegateBothAxesForAThousandFrames) {
    CPlayerShip ship;
    Bind(ship, 0);
    ship.ReverseControls();
    // The reversal is counted by CheckDefeated, not by Update, so no frame needs to be drawn here.
    for (int frame = 0; frame < 999; ++frame) {
        ship.CheckDefeated();
    }
    ship.Move(1, 1);
    EXPECT_EQ(ship.m_velX, -4);
    EXPECT_EQ(ship.m_velY, -4);
    ship.CheckDefeated(); // the thousandth
    ship.Move(1, 1);
    EXPECT_EQ(ship.m_velX, 4);
    EXPECT_EQ(ship.m_velY, 4);

    // A new reversal during one starts the period again.
    ship.ReverseControls();
    for (int frame = 0; frame < 500; ++frame) {
        ship.CheckDefeated();
    }
    ship.ReverseControls();
    // The calls add up to 1499, so without the restart the controls would be back to normal by
    // now.
    for (int frame = 0; frame < 999; ++frame) {
        ship.CheckDefeated();
    }
    ship.Move(-1, 0);
    EXPECT_EQ(ship.m_velX, 4);
}

TEST_F(Ship, ThePositionStaysWithinItsBounds) {
    CPlayerShip ship;
    Bind(ship, 0);
    // At 4 pixels a frame, y needs 46 frames from 200 to 16 and x needs 24 from 110. The 94 pixels
    // of x are no multiple of 4, so its last step is cut short at the bound.
    for (int frame = 0; frame < 100; ++frame) {
        ship.Move(-1, -1);
        ship.Update();
    }
    EXPECT_EQ(ship.m_posX, 16);
    EXPECT_EQ(ship.m_posY, 16);
    for (int frame = 0; frame < 100; ++frame) {
        ship.Move(1, 1);
        ship.Update();
    }
    EXPECT_EQ(ship.m_posX, 189);
    EXPECT_EQ(ship.m_posY, 255);
}

TEST_F(Ship, TheScrollShiftIsHalfTheVelocityTruncatedTowardsZero) {
    CPlayerShip ship;
    // Each pair is a velocity and its expected shift, and y gets the negated velocity. So -3 must
    // give -1 and -1 must give 0, where rounding down would give -2 and -1.
    const int velocities[][2] = {{5, 2}, {-5, -2}, {3, 1}, {-1, 0}, {4, 2}};
    for (const auto& v : velocities) {
        ship.m_velX = v[0];
        ship.m_velY = -v[0];
        // Starts at a value that no case expects, so an output left unwritten fails even where the
        // shift is 0.
        int dx = 99;
        int dy = 99;
        ship.GetScrollShift(&dx, &dy);
        EXPECT_EQ(dx, v[1]);
        EXPECT_EQ(dy, -v[1]);
    }
}

// ---- laser energy ----

TEST_F(Ship, LaserEnergyComesEveryTwentyOneFramesUpToAHundred) {
    CPlayerShip ship;
    EXPECT_EQ(ship.TryFireLaser(), 0);
    for (int frame = 0; frame < 20; ++frame) {
        ship.CheckDefeated();
    }
    EXPECT_EQ(ship.m_laserEnergy, 0);
    ship.CheckDefeated();
    EXPECT_EQ(ship.m_laserEnergy, 1);
    // A shot costs one unit, so the second try finds the store empty again.
    EXPECT_EQ(ship.TryFireLaser(), 1);
    EXPECT_EQ(ship.TryFireLaser(), 0);
    // At 21 calls a unit this fills the store from 0 to exactly 100. The 63 calls after it would
    // add three more if there were no limit.
    for (int frame = 0; frame < 21 * 100; ++frame) {
        ship.CheckDefeated();
    }
    EXPECT_EQ(ship.m_laserEnergy, 100);
    for (int frame = 0; frame < 21 * 3; ++frame) {
        ship.CheckDefeated();
    }
    EXPECT_EQ(ship.m_laserEnergy, 100);
    ship.Reset();
    EXPECT_EQ(ship.m_laserEnergy, 0);
}

// ---- pictures ----

TEST_F(Ship, PlayerOneBanksWithItsVelocityAndPlayerTwoNeverDoes) {
    struct BankCase {
        int player;
        int dx;
        int frame;
    };
    // One update is too early for the frames to alternate, so the first picture of each bank
    // shows: 0 for level, 2 for left, 4 for right.
    const BankCase cases[] = {{0, 0, 0}, {0, -1, 2}, {0, 1, 4}, {1, -1, 0}, {1, 1, 0}};
    for (const BankCase& c : cases) {
        CPlayerShip ship;
        Bind(ship, c.player);
        m_field.Clear();
        ship.Move(c.dx, 0);
        ship.Update();
        EXPECT_EQ(Pixel(m_field, ship.m_posX + 5, ship.m_posY + 5),
                  FrameValue(c.player, c.frame, false))
            << c.player << " " << c.dx;
    }
}

TEST_F(Ship, TheTwoFramesOfAPairAlternateEveryTwelveFrames) {
    CPlayerShip ship;
    Bind(ship, 1);
    for (int frame = 0; frame < 36; ++frame) {
        m_field.Clear();
        ship.Update();
        // The toggle happens in the twelfth update, before the ship is drawn.
        const int shown = ((frame + 1) / 12) % 2;
        EXPECT_EQ(Pixel(m_field, ship.m_posX + 5, ship.m_posY + 5), FrameValue(1, shown, false))
            << frame;
    }
}

TEST_F(Ship, TheShieldIsDrawnAroundTheShipForTheFrameItIsRaised) {
    CPlayerShip ship;
    Bind(ship, 0);
    ship.m_shieldActive = 1;
    // The update uses up the flag, so a shield that is to last has to be raised again before each
    // one.
    ship.Update();
    EXPECT_EQ(ship.m_shieldActive, 0);
    EXPECT_EQ(Pixel(m_field, ship.m_posX - 16, ship.m_posY - 16), SHIELD);
    EXPECT_EQ(Pixel(m_field, ship.m_posX + 5, ship.m_posY + 5), FrameValue(0, 0, false));
    m_field.Clear();
    ship.Update();
    EXPECT_EQ(Pixel(m_field, ship.m_posX - 16, ship.m_posY - 16), 0);
}

TEST_F(Ship, AKnockedBackShipShowsTheHitPictureEvenWhenBeaten) {
    CPlayerShip ship;
    Bind(ship, 0);
    ship.m_damage = 96;
    ship.Hit(8);
    ship.CheckDefeated();
    for (int frame = 0; frame < 11; ++frame) {
        m_field.Clear();
        const bool knocked = ship.m_knockActive == 1;
        ship.Update();
        // The eleventh update starts knocked back but clears the flag, so its picture is left out
        // and ten frames are checked.
        if (knocked && ship.m_knockActive == 1) {
            EXPECT_EQ(Pixel(m_field, ship.m_posX + 5, ship.m_posY + 5), FrameValue(0, 0, true))
                << frame;
        }
    }
    // The knock-back's last frame has ended it; the explosion shows from then on.
    m_field.Clear();
    ship.Update();
    EXPECT_EQ(Pixel(m_field, ship.m_posX - 16, ship.m_posY - 16), LARGE_EXPLOSION);
}

TEST_F(Ship, TheExplosionPicturesHoldElevenFramesAndBothShipsShareTheirToggle) {
    CPlayerShip one;
    Bind(one, 0);
    one.m_damage = 100;
    one.CheckDefeated();
    for (int frame = 0; frame < 33; ++frame) {
        m_field.Clear();
        one.Update();
        // Frames 0 to 10 are large, 11 to 21 small, 22 to 32 large. The small picture starts 6
        // pixels up and left instead of 16, so the outer pixel must then be empty.
        const bool large = (frame / 11) % 2 == 0;
        if (large) {
            EXPECT_EQ(Pixel(m_field, one.m_posX - 16, one.m_posY - 16), LARGE_EXPLOSION) << frame;
        } else {
            EXPECT_EQ(Pixel(m_field, one.m_posX - 6, one.m_posY - 6), SMALL_EXPLOSION) << frame;
            EXPECT_EQ(Pixel(m_field, one.m_posX - 16, one.m_posY - 16), 0) << frame;
        }
    }

    // Two beaten ships advance the one counter together: each sees it turn twice as fast.
    m_explosion = ShipExplosionCycle();
    CPlayerShip two;
    Bind(two, 1);
    two.m_damage = 100;
    two.CheckDefeated();
    int changes = 0;
    int last = m_explosion.toggle;
    for (int frame = 0; frame < 22; ++frame) {
        one.Update();
        two.Update();
        // Looking once per pair of updates misses no turn, because turns are 11 updates apart.
        changes += m_explosion.toggle != last;
        last = m_explosion.toggle;
    }
    EXPECT_EQ(changes, 4); // 44 updates, a turn every 11
    two.Reset();
    EXPECT_EQ(m_explosion.counter, 0); // 44 is a whole number of turns
    EXPECT_EQ(m_explosion.toggle, 1);
}

TEST_F(Ship, ResetStartsTheRoundButKeepsWinsLevelAndKnockBackSide) {
    CPlayerShip ship;
    Bind(ship, 0);
    ship.m_level = 3;
    ship.m_wins = 4;
    ship.Hit(8);
    const int knockDx = ship.m_knockDx;
    // This one update brings the knock-back timer to 1. Reset then ends the knock-back but leaves
    // the timer and the side as they are.
    ship.Update();
    ship.m_specialGauge = 50;
    ship.m_laserEnergy = 30;
    ship.m_shieldActive = 1;
    ship.Reset();
    EXPECT_EQ(ship.m_posX, 110);
    EXPECT_EQ(ship.m_posY, 200);
    EXPECT_EQ(ship.m_damage, 0);
    EXPECT_EQ(ship.m_specialGauge, 0);
    EXPECT_EQ(ship.m_laserEnergy, 0);
    EXPECT_EQ(ship.m_shieldActive, 0);
    EXPECT_EQ(ship.m_knockActive, 0);
    EXPECT_EQ(ship.m_wins, 4);
    EXPECT_EQ(ship.m_level, 3);
    EXPECT_EQ(ship.m_knockDx, knockDx);
    EXPECT_EQ(ship.m_knockTimer, 1);
}

} // namespace
