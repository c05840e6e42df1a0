// No memory is allocated while the match runs: after the first frame has prepared the sheets,
// whole rounds with every kind of action allocate nothing. The songs are left out: loading a
// song is the music player's business, and it allocates the song's blocks.
#include "MatchWorld.h"
#include "match/CMatchState.h"
#include "tools/sim/AllocationCounter.h"

#include <gtest/gtest.h>

// The program's operator new is the headless driver's counting one (AllocationCounter.cpp is
// built into this test), so both count allocations the same way.

using namespace match_test;

namespace {

TEST(StepAllocationTest, WholeRoundsOfPlayAllocateNothing) {
    MatchWorld world(nullptr, false);
    world.Start();
    CBattle& b = world.Battle();
    const KeyBindings& k1 = world.P1();
    const KeyBindings& k2 = world.P2();

    // The count sees an allocation when there is one. The probe calls the allocation function
    // itself and keeps its result in a volatile: an implementation may leave out the allocation
    // of a new-expression, even one whose pointer is volatile, but not a direct call.
    const long beforeProbe = AllocationCounter::Count();
    AllocationCounter::SetCounting(true);
    void* volatile probe = ::operator new(sizeof(int));
    ::operator delete(probe);
    AllocationCounter::SetCounting(false);
    ASSERT_EQ(AllocationCounter::Count() - beforeProbe, 1);

    const long beforePlay = AllocationCounter::Count();
    AllocationCounter::SetCounting(true);
    int frames = 0;
    // Each special in turn, with both players steering and shooting, then a round end.
    for (int special = 1; special <= 10; ++special) {
        world.ReleaseAll();
        b.m_ships[0].m_specialGauge = special * 10;
        b.m_ships[1].m_specialGauge = 110 - special * 10;
        world.Hold(k1.m_keyActivate);
        world.Hold(k1.m_keyAttack);
        world.Hold(k2.m_keyActivate);
        world.Hold(k2.m_keyAttack);
        b.Step();
        world.ReleaseAll();
        world.Hold(k1.m_keyDefend);
        world.Hold(k2.m_keyAttack);
        for (int f = 0; f < 60; ++f) {
            world.Hold(f % 20 < 10 ? k1.m_keyLeft : k1.m_keyRight);
            world.Release(f % 20 < 10 ? k1.m_keyRight : k1.m_keyLeft);
            world.Hold(f % 30 < 15 ? k2.m_keyUp : k2.m_keyDown);
            world.Release(f % 30 < 15 ? k2.m_keyDown : k2.m_keyUp);
            b.Step();
            ++frames;
        }
    }
    b.m_ships[1].m_damage = 100;
    for (int f = 0; f < 300; ++f) {
        b.Step(); // the end of the round, its reset and the start of the next
        ++frames;
    }
    AllocationCounter::SetCounting(false);
    EXPECT_EQ(b.m_ships[0].m_wins, 1);
    EXPECT_EQ(AllocationCounter::Count() - beforePlay, 0) << "over " << frames << " frames";
}

TEST(StepAllocationTest, SavingRestoringAndHashingTheStateAllocateNothing) {
    MatchWorld world(nullptr, false);
    world.Start();
    world.Steps(100);
    CMatchState state;
    const long before = AllocationCounter::Count();
    AllocationCounter::SetCounting(true);
    std::uint64_t hashes = 0;
    for (int i = 0; i < 50; ++i) {
        state.Save(world.Battle());
        hashes += state.Hash();
        world.Battle().Step();
        state.Restore(world.Battle());
    }
    AllocationCounter::SetCounting(false);
    EXPECT_NE(hashes, 0u);
    EXPECT_EQ(AllocationCounter::Count() - before, 0);
}

} // namespace
