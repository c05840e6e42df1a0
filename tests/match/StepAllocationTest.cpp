// No memory is allocated while the match runs: after the first frame has prepared the sheets,
// whole rounds with every kind of action allocate nothing. The songs are left out: loading a
// song is the music player's business, and it allocates the song's blocks.
#include "MatchWorld.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
} // namespace

void* operator new(std::size_t size) {
    if (g_counting.load()) {
        g_allocations.fetch_add(1);
    }
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_counting.load()) {
        g_allocations.fetch_add(1);
    }
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

using namespace match_test;

namespace {

TEST(StepAllocationTest, WholeRoundsOfPlayAllocateNothing) {
    MatchWorld world(nullptr, false);
    world.Start();
    CBattle& b = world.Battle();
    const KeyBindings& k1 = world.P1();
    const KeyBindings& k2 = world.P2();

    // The count sees an allocation when there is one.
    g_counting = true;
    delete new int(1);
    g_counting = false;
    ASSERT_EQ(g_allocations.exchange(0), 1);

    g_counting = true;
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
    g_counting = false;
    EXPECT_EQ(b.m_ships[0].m_wins, 1);
    EXPECT_EQ(g_allocations.load(), 0) << "over " << frames << " frames";
}

} // namespace
