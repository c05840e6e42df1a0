/*
 * Moves enemies one step at a time and checks their position, dodge memory, shots and use of
 * random numbers. The fixture holds the state of one enemy; Step hands it to MoveEvasive, which
 * changes it in place for the test to read back. To force a random choice, a test searches for a
 * generator state whose coming draws lead there. Comparing the final state with Advance(s, n) then
 * checks that the step drew n numbers.
 */
#include "enemies/ActorTestKit.h"
#include "enemies/CBulletPool.h"
#include "enemies/CEnemy.h"
#include "platform/CRandom.h"
#include "ship/CPlayerShip.h"

#include <gtest/gtest.h>

#include <functional>

using namespace actors_test;

namespace {

// A state whose draws, from the next one on, satisfy pred(first, second, ...).
std::uint32_t StateWhose(const std::function<bool(std::uint32_t)>& pred) {
    // pred gets a copy of s, so its draws leave the search untouched. A predicate that no state
    // satisfies makes the test hang, not fail.
    for (std::uint32_t s = 1;; ++s) {
        if (pred(s)) {
            return s;
        }
    }
}

class Movement : public ::testing::Test {
protected:
    void SetUp() override {
        m_ship.m_posX = 100;
        m_ship.m_posY = 250;
        m_type.Bind(nullptr, nullptr, 3, &m_ship, &m_pool);
        m_type.m_rand = &m_rand;
        m_type.m_speed = 2;
    }
    // One evasive step of an enemy at (x, y) with the given direction and memory.
    void Step(int x, int y, int dx, int dy, int memory, int turnTimer = 0, int fireTimer = 0) {
        // The pool and the generator keep their state between steps, so a looping test must reset
        // them itself. With both timers at 0 the step neither picks a new course nor shoots.
        m_pos = {x, y};
        m_dir = {dx, dy};
        m_memory = memory;
        m_turnTimer = turnTimer;
        m_fireTimer = fireTimer;
        m_type.MoveEvasive(m_pos, m_dir, m_memory, m_fireTimer, m_turnTimer);
    }

    CRandom m_rand;
    CPlayerShip m_ship;
    CBulletPool m_pool;
    CEnemy m_type;
    host::Point m_pos;
    host::Point m_dir;
    int m_memory = 0;
    int m_turnTimer = 0;
    int m_fireTimer = 0;
};

TEST_F(Movement, StraightMoversStepBySpeedAndStandStillWithoutDirectionOrSpeed) {
    CEnemy rock;
    rock.Bind(nullptr, nullptr, 0, nullptr, nullptr);
    rock.m_speed = 3;
    host::Point pos = {10, 10};
    rock.MoveStraight(pos, {0, 0});
    EXPECT_EQ(pos.x, 10);
    rock.MoveStraight(pos, {-1, 1});
    EXPECT_EQ(pos.x, 7);
    EXPECT_EQ(pos.y, 13);
    rock.m_speed = 0;
    rock.MoveStraight(pos, {1, 1});
    EXPECT_EQ(pos.x, 7);
}

TEST_F(Movement, MoveDispatchesByTypeIndexAndLeavesHigherTypesAlone) {
    // Types 0, 1, 2 and 5 go straight, 50 + 1 * 2 = 52, and their frame 4 returns to 0. The zeros
    // at 3 and 4 are not read, since those types take the evasive branch below.
    const int moved[] = {1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < ENEMY_TYPES; ++k) {
        CEnemy type;
        type.Bind(nullptr, nullptr, k, &m_ship, &m_pool);
        type.m_rand = &m_rand;
        type.m_speed = 2;
        host::Point pos = {50, 50};
        host::Point dir = {1, 0};
        int frame = 4;
        int state = 0;
        int fire = 0;
        int turn = 0;
        EXPECT_EQ(type.Move(pos, dir, frame, state, fire, turn), 1);
        if (k == 3 || k == 4) {
            EXPECT_EQ(turn, 1) << k; // the evasive mover ran
            EXPECT_EQ(frame, 0) << k;
        } else {
            EXPECT_EQ(pos.x, moved[k] ? 52 : 50) << k;
            EXPECT_EQ(frame, moved[k] ? 0 : 4) << k;
        }
    }
}

TEST_F(Movement, BetweenTurnsTheCourseStaysButTheNumberIsStillDrawn) {
    Step(50, 50, 1, 0, 0, 10);
    EXPECT_EQ(m_dir.x, 1);
    EXPECT_EQ(m_dir.y, 0);
    EXPECT_EQ(m_turnTimer, 11);
    EXPECT_EQ(m_rand.State(), Advance(1, 2)); // the course's number and the firing roll
    EXPECT_EQ(m_pos.x, 52);
}

TEST_F(Movement, OnAnEvenDrawItChasesTheShipSideways) {
    struct ChaseCase {
        int x;
        int dx;
        int memory;
    };
    // From 50 it goes right to 52 and from 150 left to 148; either way the memory of 20 becomes 1.
    // Level with the ship there is no side to choose, so dx is 0 and the 20 stays.
    const ChaseCase cases[] = {{50, 1, 1}, {150, -1, 1}, {100, 0, 20}}; // ship at x 100
    for (const ChaseCase& c : cases) {
        const std::uint32_t s = StateWhose([](std::uint32_t t) { return DrawFrom(t) % 2 == 0; });
        // The search fixes just the first draw, so the second is replayed on a copy to learn the
        // dy to expect.
        std::uint32_t t = s;
        DrawFrom(t);
        const int r = DrawFrom(t) % 3;
        const int dy = r == 0 ? 1 : (r == 1 ? -1 : 0);
        m_rand.SetState(s);
        // A timer of 11 triggers the turn and restarts at 1, while 10 would merely count up to 11.
        Step(c.x, 100, 0, 0, 20, 11);
        EXPECT_EQ(m_dir.x, c.dx) << c.x;
        EXPECT_EQ(m_memory, c.memory) << c.x;
        EXPECT_EQ(m_dir.y, dy) << c.x;
        EXPECT_EQ(m_turnTimer, 1);
        EXPECT_EQ(m_pos.x, c.x + 2 * c.dx);
        EXPECT_EQ(m_rand.State(), Advance(s, 3)); // course, dy, firing
    }
}

TEST_F(Movement, OnAnOddDrawItWanders) {
    for (int wanted = 0; wanted < 3; ++wanted) {
        const std::uint32_t s = StateWhose([wanted](std::uint32_t t) {
            return DrawFrom(t) % 2 == 1 && DrawFrom(t) % 3 == wanted;
        });
        std::uint32_t t = s;
        DrawFrom(t);
        DrawFrom(t);
        const int r = DrawFrom(t) % 3;
        const int steps[3] = {1, -1, 0};
        m_rand.SetState(s);
        Step(60, 100, 0, 0, 0, 11);
        EXPECT_EQ(m_dir.x, steps[wanted]);
        EXPECT_EQ(m_dir.y, steps[r]);
        EXPECT_EQ(m_memory, 0);
        EXPECT_EQ(m_rand.State(), Advance(s, 4)); // course, dx, dy, firing
    }
}

TEST_F(Movement, BelowTwoHundredFiftyItTurnsUpwards) {
    // The height is tested before the move, and 250 itself still passes: 251 turns and ends at
    // 249, while 250 goes on down to 252.
    Step(50, 251, 0, 1, 0);
    EXPECT_EQ(m_dir.y, -1);
    EXPECT_EQ(m_pos.y, 249);
    Step(50, 250, 0, 1, 0);
    EXPECT_EQ(m_pos.y, 252);
}

TEST_F(Movement, ItIsKeptWithinTheClampedArea) {
    struct ClampCase {
        int x, y, dx, dy, endX, endY;
    };
    // The area is 0 to 200 across and 0 to 280 down. An overshoot is cut back: 199 + 2 = 201 ends
    // at 200, and 1 - 2 = -1 ends at 0.
    const ClampCase cases[] = {
        {200, 100, 1, 0, 200, 100}, {199, 100, 1, 0, 200, 100}, {1, 100, -1, 0, 0, 100},
        {50, 1, 0, -1, 50, 0},      {50, 279, 0, 1, 50, 277}, // turned up below 250
    };
    for (const ClampCase& c : cases) {
        Step(c.x, c.y, c.dx, c.dy, 0);
        EXPECT_EQ(m_pos.x, c.endX) << c.x << ", " << c.y;
        EXPECT_EQ(m_pos.y, c.endY) << c.x << ", " << c.y;
    }
    // At speed 2 the turn upwards comes before the lower edge is reached. A step of 40 from 250
    // gets to 290 and is cut to 280.
    m_type.m_speed = 40;
    Step(100, 250, 0, 1, 0);
    EXPECT_EQ(m_pos.y, 280);
}

// A bullet around an enemy at (100, 100) and what the enemy does about it.
struct DodgeCase {
    const char* what;
    int bx, by, bdx, bdy;
    // The ones digit is the sideways dodge, 1 right and 2 left; the tens digit is the vertical
    // one, 1 down and 2 up. So 21 means right and up, and each digit is cleared separately.
    int memoryBefore;
    int dxAfter, dyAfter, memoryAfter;
    int draws; // all numbers drawn in the step, the course and the firing roll included
};

TEST_F(Movement, ARememberedDodgeRepeatsWithoutNewNumbers) {
    // For the enemy at 100, the column and the row both span 101 to 129; 100 and 130 are already
    // outside. The two draws are the course and the firing roll.
    const DodgeCase cases[] = {
        {"column, closing from below, dodged right", 101, 150, 0, -1, 1, 1, 0, 1, 2},
        {"column, closing from above, dodged left", 129, 50, 0, 1, 2, -1, 0, 2, 2},
        {"column, bullet moving away", 110, 150, 0, 1, 1, 0, 0, 1, 2},
        {"left of the column clears the side", 100, 110, 0, 0, 21, 0, 0, 20, 2},
        {"right of the column clears the side", 130, 110, 0, 0, 22, 0, 0, 20, 2},
        {"row, closing from the right, dodged down", 150, 101, -1, 0, 10, 0, 1, 10, 2},
        {"row, closing from the left, dodged up", 50, 129, 1, 0, 20, 0, -1, 20, 2},
        {"row, bullet moving away", 150, 110, 1, 0, 10, 0, 0, 10, 2},
        {"above the row clears the height", 110, 100, 0, 0, 12, 0, 0, 2, 2},
        {"below the row clears the height", 110, 130, 0, 0, 11, 0, 0, 1, 2},
    };
    for (const DodgeCase& c : cases) {
        m_pool.Reset();
        m_pool.Fire(c.bx, c.by, c.bdx, c.bdy, 0);
        m_rand.SetState(1);
        Step(100, 100, 0, 0, c.memoryBefore);
        EXPECT_EQ(m_dir.x, c.dxAfter) << c.what;
        EXPECT_EQ(m_dir.y, c.dyAfter) << c.what;
        EXPECT_EQ(m_memory, c.memoryAfter) << c.what;
        EXPECT_EQ(m_rand.State(), Advance(1, c.draws)) << c.what;
    }
}

TEST_F(Movement, AFreshSidewaysDodgeIsDrawnUnlessTheFirstNumberIsAMultipleOfThree) {
    for (int outcome = 0; outcome < 3; ++outcome) {
        // outcome 0: no dodge; 1: right; 2: left
        const std::uint32_t s = StateWhose([outcome](std::uint32_t t) {
            DrawFrom(t); // the course
            // This number decides whether to dodge at all; only then is another drawn for the
            // side, even for right and odd for left. Hence 3 draws without a dodge and 4 with one.
            const int first = DrawFrom(t) % 3;
            if (outcome == 0) {
                return first == 0;
            }
            return first != 0 && DrawFrom(t) % 2 == outcome - 1;
        });
        m_pool.Reset();
        m_pool.Fire(110, 150, 0, -1, 0);
        m_rand.SetState(s);
        Step(100, 100, 0, 0, 0);
        const int dx[3] = {0, 1, -1};
        EXPECT_EQ(m_dir.x, dx[outcome]) << outcome;
        EXPECT_EQ(m_memory, outcome) << outcome;
        EXPECT_EQ(m_rand.State(), Advance(s, outcome == 0 ? 3 : 4)) << outcome;
    }
}

TEST_F(Movement, AFreshVerticalDodgeIsDrawnUnlessTheFirstNumberLeavesOne) {
    for (int outcome = 0; outcome < 3; ++outcome) {
        // outcome 0: no dodge; 1: down; 2: up
        const std::uint32_t s = StateWhose([outcome](std::uint32_t t) {
            DrawFrom(t);
            const int first = DrawFrom(t) % 3;
            if (outcome == 0) {
                // Remainder 1 refuses the dodge here, where the sideways case refuses on 0.
                return first == 1;
            }
            return first != 1 && DrawFrom(t) % 2 == outcome - 1;
        });
        m_pool.Reset();
        m_pool.Fire(150, 110, -1, 0, 0);
        m_rand.SetState(s);
        Step(100, 100, 0, 0, 0);
        const int dy[3] = {0, 1, -1};
        EXPECT_EQ(m_dir.y, dy[outcome]) << outcome;
        EXPECT_EQ(m_memory, 10 * outcome) << outcome;
        EXPECT_EQ(m_rand.State(), Advance(s, outcome == 0 ? 3 : 4)) << outcome;
    }
}

TEST_F(Movement, TheNextBulletOutsideTheColumnClearsTheSideWhateverItDoes) {
    m_pool.Fire(110, 150, 0, -1, 0); // threatens: dodge right again
    m_pool.Fire(10, 10, 0, 0, 5);    // elsewhere: forget the side
    Step(100, 100, 0, 0, 1);
    EXPECT_EQ(m_dir.x, 1);
    // The second bullet wipes the remembered side but not the dx already set by the first, so the
    // enemy still moves to 102.
    EXPECT_EQ(m_memory, 0);
    EXPECT_EQ(m_pos.x, 102);
}

struct LineCase {
    int x; // c = x + 15 against the ship at x 100
    bool inLine;
};

TEST_F(Movement, ItFiresDownFromThirtyTwoBelowItsTopWhenInLineWithTheShip) {
    // A firing roll that fires in line (not a multiple of 4) and not out of line.
    const std::uint32_t s = StateWhose([](std::uint32_t t) {
        DrawFrom(t);
        const int r = DrawFrom(t);
        // In line a multiple of 4 holds fire, and out of line only a multiple of 50 shoots, so
        // with this roll the position alone decides.
        return r % 4 != 0 && r % 50 != 0;
    });
    // In line means 100 < c < 132: 86 gives 101 and 116 gives 131, while 85 gives 100 and 117
    // gives 132.
    const LineCase cases[] = {{86, true}, {85, false}, {116, true}, {117, false}};
    for (const LineCase& c : cases) {
        m_pool.Reset();
        m_rand.SetState(s);
        Step(c.x, 60, 0, 0, 0, 0, 6);
        EXPECT_EQ(m_pool.m_active[0] == 1, c.inLine) << c.x;
        EXPECT_EQ(m_fireTimer, c.inLine ? 1 : 7) << c.x;
        if (c.inLine) {
            EXPECT_EQ(m_pool.m_pos[0].x, c.x);
            EXPECT_EQ(m_pool.m_pos[0].y, 92);
            EXPECT_EQ(m_pool.m_dir[0].y, 1);
            EXPECT_EQ(m_pool.m_kind[0], 0);
        }
    }
}

TEST_F(Movement, OutOfLineItFiresOnOneInFiftyAndNeverWithinSixFrames) {
    const std::uint32_t rare = StateWhose([](std::uint32_t t) {
        DrawFrom(t);
        return DrawFrom(t) % 50 == 0;
    });
    m_rand.SetState(rare);
    Step(10, 60, 0, 0, 0, 0, 6);
    EXPECT_EQ(m_pool.m_active[0], 1);

    m_pool.Reset();
    m_rand.SetState(rare);
    Step(10, 60, 0, 0, 0, 0, 5);
    EXPECT_EQ(m_pool.m_active[0], 0);
    EXPECT_EQ(m_fireTimer, 6);
}

} // namespace
