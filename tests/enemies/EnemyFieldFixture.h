/*
 * Sets up one playfield for the enemy tests: a manager, a ship and a bullet pool that share one
 * generator, one set of sound slots and one field surface. SetUp must write "Enemy.dat" before it
 * creates the manager, whose constructor reads that file. The sheets hold known pixel values, so a
 * test can tell from the field what was drawn there.
 */
#pragma once

#include "enemies/ActorTestKit.h"
#include "enemies/CBulletPool.h"
#include "enemies/CEnemyManager.h"
#include "platform/CRandom.h"
#include "platform/CSoundEffect.h"
#include "ship/CPlayerShip.h"

#include <gtest/gtest.h>

#include <memory>

namespace actors_test {

constexpr std::uint8_t EXPLOSION_VALUE = 90;
constexpr std::uint8_t BEAM_VALUE = 77;

// One playfield's actors, bound to small sheets, with the playable six types loaded.
class EnemyField : public ::testing::Test {
protected:
    void SetUp() override {
        PlayableFile().WriteTo("Enemy.dat");
        m_manager = std::make_unique<CEnemyManager>();
        MakeSurface(m_enemySheet, ENEMY_SHEET_WIDTH, ENEMY_SHEET_HEIGHT);
        MakeSurface(m_bulletSheet, 50, 320);
        MakeSurface(m_field, 240, 320);
        Fill(m_enemySheet, {0, 63, 50, 113}, EXPLOSION_VALUE);
        Fill(m_bulletSheet, {39, 0, 41, 320}, BEAM_VALUE);
        m_pool.Bind(&m_bulletSheet, &m_field);
        m_manager->UseRandom(&m_rand);
        m_manager->Bind(&m_enemySheet, &m_field, m_sound.slots, &m_ship, &m_pool);
        m_ship.Share(&m_rand, &m_explosion);
        m_ship.Bind(nullptr, nullptr, nullptr, m_sound.slots, 0);
        m_manager->m_level = 1;
    }

    CEnemyManager& M() { return *m_manager; }
    int ActiveCount() {
        int n = 0;
        for (int i = 0; i < MAX_ENEMIES; ++i) {
            n += M().m_active[i];
        }
        return n;
    }
    // Frees the slots without touching their positions, types or timers, the kill points or the
    // generator. With the bound back at 0, the next Spawn lands in slot 0.
    void ClearSlots() {
        for (int i = 0; i < MAX_ENEMIES; ++i) {
            M().m_active[i] = 0;
            M().m_state[i] = 0;
        }
        M().m_lastIndex = 0;
    }

    // Declared first, so it is built before the other members and destroyed after them.
    ScratchFolder m_dir{true};
    ScopedExitHook m_exit;
    CSurface m_enemySheet;
    CSurface m_bulletSheet;
    CSurface m_field;
    SoundSlots m_sound;
    // The match's generator and explosion cycle, which a battle would own.
    CRandom m_rand;
    ShipExplosionCycle m_explosion;
    CPlayerShip m_ship;
    CBulletPool m_pool;
    std::unique_ptr<CEnemyManager> m_manager;
};

} // namespace actors_test
