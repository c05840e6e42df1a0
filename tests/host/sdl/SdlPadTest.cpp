// Pads through SDL's game controller database, against SDL's own virtual game controllers: the
// d-pad and the left stick, the named buttons as the game's, a device the database does not
// know read raw, and two pads steering the two ships of a match, one pulled out and put back.
#include "MatchWorld.h"
#include "host/input/Joystick.h"
#include "host/sdl/SdlJoystick.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace {

class SdlPadTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        if (SDL_NumJoysticks() > 0) {
            GTEST_SKIP() << "a real joystick is attached";
        }
    }
    void TearDown() override {
        for (SDL_Joystick* handle : m_handles) {
            SDL_JoystickClose(handle);
        }
        while (SDL_NumJoysticks() > 0) {
            SDL_JoystickDetachVirtual(SDL_NumJoysticks() - 1);
        }
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // A virtual pad with every axis and button of a game controller, which SDL maps by itself;
    // returns the test's handle to drive it.
    SDL_Joystick* PlugInPad(const char* name) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        EXPECT_TRUE(SDL_IsGameController(index));
        SDL_Joystick* handle = SDL_JoystickOpen(index);
        EXPECT_NE(handle, nullptr) << SDL_GetError();
        m_handles.push_back(handle);
        return handle;
    }

    void PullOut(SDL_Joystick* handle) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(handle);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                ASSERT_EQ(SDL_JoystickDetachVirtual(i), 0) << SDL_GetError();
                return;
            }
        }
        FAIL() << "not plugged in";
    }

    // Everything let go, then the given buttons down and the left stick at (x, y).
    static void Set(SDL_Joystick* pad, std::vector<SDL_GameControllerButton> down, Sint16 x = 0,
                    Sint16 y = 0) {
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            SDL_JoystickSetVirtualButton(pad, b, 0);
        }
        for (SDL_GameControllerButton b : down) {
            SDL_JoystickSetVirtualButton(pad, b, 1);
        }
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, x);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, y);
    }

    std::vector<SDL_Joystick*> m_handles;
};

TEST_F(SdlPadTest, TheDpadAndTheLeftStickMoveAndTheDpadWins) {
    SDL_Joystick* pad = PlugInPad("Test Pad");
    host::SdlJoystick stick;
    ASSERT_TRUE(stick.Open());
    struct Case {
        std::vector<SDL_GameControllerButton> down;
        Sint16 x, y;
        int wantX, wantY;
        unsigned wantPad;
    };
    const Case cases[] = {
        {{}, 0, 0, 0, 0, 0},
        {{SDL_CONTROLLER_BUTTON_DPAD_UP}, 0, 0, 0, -1000, host::PAD_UP},
        {{SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, 0, 0, 1000, 0, host::PAD_RIGHT},
        {{}, 32767, 0, 1000, 0, host::PAD_RIGHT},
        {{}, 0, 32767, 0, 1000, host::PAD_DOWN},
        // Inside the dead zone of half the travel: nothing.
        {{}, 16000, -16000, 0, 0, 0},
        // The d-pad against the stick: the d-pad.
        {{SDL_CONTROLLER_BUTTON_DPAD_LEFT}, 32767, 0, -1000, 0, host::PAD_LEFT},
        // Both ways on the d-pad at once: the stick.
        {{SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
         0,
         -32768,
         0,
         -1000,
         host::PAD_UP},
    };
    for (const Case& c : cases) {
        Set(pad, c.down, c.x, c.y);
        ASSERT_TRUE(stick.Poll());
        const host::JoystickReading r = stick.ReadSlot(0);
        EXPECT_TRUE(r.gamepad);
        EXPECT_NEAR(r.x, c.wantX, 1) << c.x << "," << c.y;
        EXPECT_NEAR(r.y, c.wantY, 1) << c.x << "," << c.y;
        EXPECT_EQ(r.pad, c.wantPad) << c.x << "," << c.y;
    }
    EXPECT_STREQ(stick.SlotName(0), "Test Pad");
}

TEST_F(SdlPadTest, NamedButtonsAreTheGamesVulcanLaserAndActivation) {
    SDL_Joystick* pad = PlugInPad("Test Pad");
    host::SdlJoystick stick;
    ASSERT_TRUE(stick.Open());
    struct Case {
        std::vector<SDL_GameControllerButton> down;
        bool vulcan, laser, attack, defence;
    };
    const Case cases[] = {
        {{SDL_CONTROLLER_BUTTON_A}, true, false, false, false},
        {{SDL_CONTROLLER_BUTTON_B}, false, true, false, false},
        {{SDL_CONTROLLER_BUTTON_X}, false, false, true, false},
        {{SDL_CONTROLLER_BUTTON_Y}, false, false, false, true},
        // A shoulder is the activation: with B the special attack, with A the defence.
        {{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_B}, false, false, true, false},
        {{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_A}, false, false, false, true},
        {{SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, false, false, false, false},
        // Start and back are for the menus, not the ship.
        {{SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_BACK}, false, false, false, false},
    };
    for (const Case& c : cases) {
        Set(pad, c.down);
        ASSERT_TRUE(stick.Poll());
        const host::JoystickReading r = stick.ReadSlot(0);
        const bool want[4] = {c.vulcan, c.laser, c.attack, c.defence};
        for (int b = 0; b < host::JOYSTICK_BUTTONS; ++b) {
            EXPECT_EQ(r.buttons[b], want[b]) << "button " << b << " with " << c.down.size();
        }
    }
    Set(pad, {SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_BACK});
    ASSERT_TRUE(stick.Poll());
    EXPECT_EQ(stick.ReadSlot(0).pad, host::PAD_START | host::PAD_BACK);
}

TEST_F(SdlPadTest, ADeviceTheDatabaseDoesNotKnowIsReadRawWithItsHatAsTheDpad) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_FALSE(SDL_IsGameController(index));
    SDL_Joystick* raw = SDL_JoystickOpen(index);
    m_handles.push_back(raw);
    host::SdlJoystick stick;
    ASSERT_TRUE(stick.Open());
    SDL_JoystickSetVirtualButton(raw, 2, 1);
    SDL_JoystickSetVirtualHat(raw, 0, SDL_HAT_UP);
    SDL_JoystickSetVirtualAxis(raw, 0, -32768);
    ASSERT_TRUE(stick.Poll());
    const host::JoystickReading r = stick.ReadSlot(0);
    EXPECT_FALSE(r.gamepad);
    EXPECT_EQ(r.pad, 0u);
    EXPECT_EQ(r.x, -1000);
    EXPECT_EQ(r.y, -1000);
    EXPECT_FALSE(r.buttons[0]);
    EXPECT_TRUE(r.buttons[2]) << "buttons by number, as always";
    SDL_JoystickSetVirtualHat(raw, 0, SDL_HAT_CENTERED);
    ASSERT_TRUE(stick.Poll());
    EXPECT_EQ(stick.ReadSlot(0).y, 0);
}

TEST_F(SdlPadTest, AMappingInTheGamesFolderMakesAnUnknownDeviceAPad) {
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_FALSE(SDL_IsGameController(index));
    SDL_Joystick* raw = SDL_JoystickOpen(index);
    m_handles.push_back(raw);
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    // Without the CRC of the device's name (its third and fourth bytes), as the mapping files
    // people share write their lines.
    for (int i = 4; i < 8; ++i) {
        guid[i] = '0';
    }
    // The game's folder is the current one; the line swaps A and B, so that the mapping is
    // seen at work.
    char folder[] = "/tmp/zanbit-pads-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder), 0);
    {
        std::ofstream db("gamecontrollerdb.txt");
        db << "# a pad of the player's own\n"
           << guid << ",Player's Pad,a:b1,b:b0,x:b2,y:b3,leftx:a0,lefty:a1,platform:Linux,\n";
    }
    host::SdlJoystick stick;
    const bool opened = stick.Open();
    std::remove("gamecontrollerdb.txt");
    ASSERT_EQ(chdir(previous), 0);
    rmdir(folder);
    ASSERT_TRUE(opened);
    SDL_JoystickSetVirtualButton(raw, 1, 1);
    ASSERT_TRUE(stick.Poll());
    const host::JoystickReading r = stick.ReadSlot(0);
    EXPECT_TRUE(r.gamepad);
    EXPECT_EQ(r.pad, host::PAD_A) << "button 1 is A by the file's line";
    EXPECT_TRUE(r.buttons[0]) << "A is the vulcan";
    EXPECT_STREQ(stick.SlotName(0), "Player's Pad");
}

TEST_F(SdlPadTest, TwoPadsSteerTheirOwnShipsAndOnePulledOutLeavesTheOthersAlone) {
    SDL_Joystick* first = PlugInPad("Pad One");
    SDL_Joystick* second = PlugInPad("Pad Two");
    host::SdlJoystick stick;
    match_test::MatchWorld world(&stick);
    world.Start();
    world.Quiet();
    world.Battle().m_keys[0].m_useJoystick = 1;
    world.Battle().m_keys[1].m_useJoystick = 1;
    CPlayerShip* ships[2] = {&world.Battle().m_ships[0], &world.Battle().m_ships[1]};
    // One frame's velocities of both ships.
    const auto step = [&](int* v) {
        for (CPlayerShip* ship : ships) {
            ship->m_velX = ship->m_velY = 0;
        }
        world.Battle().ProcessControls();
        v[0] = ships[0]->m_velX;
        v[1] = ships[0]->m_velY;
        v[2] = ships[1]->m_velX;
        v[3] = ships[1]->m_velY;
    };
    int v[4];
    // The first pad's d-pad, the second's stick: each ship its own.
    Set(first, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT});
    Set(second, {}, 0, -32768);
    step(v);
    EXPECT_EQ(v[0], 4);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[3], -4);
    // The first pulled out: its ship stops, the second pad still steers the other.
    PullOut(first);
    Set(second, {}, -32768, 0);
    step(v);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], -4);
    EXPECT_EQ(v[3], 0);
    // Put back (a new device to SDL): player 1's again, and the second stays player 2's.
    SDL_Joystick* back = PlugInPad("Pad One");
    Set(back, {}, 0, 32767);
    Set(second, {SDL_CONTROLLER_BUTTON_DPAD_LEFT});
    step(v);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[1], 4);
    EXPECT_EQ(v[2], -4);
    EXPECT_EQ(v[3], 0);
    // The second pulled out instead: the first keeps its ship and does not take the other.
    PullOut(second);
    Set(back, {SDL_CONTROLLER_BUTTON_DPAD_UP});
    step(v);
    EXPECT_EQ(v[1], -4);
    EXPECT_EQ(v[2], 0);
    EXPECT_EQ(v[3], 0);
}

TEST_F(SdlPadTest, OnePadForOnePlayerIsThatPlayersWhateverItsSlot) {
    SDL_Joystick* pad = PlugInPad("Test Pad");
    host::SdlJoystick stick;
    match_test::MatchWorld world(&stick);
    world.Start();
    world.Quiet();
    world.Battle().m_keys[1].m_useJoystick = 1; // player 2 alone
    Set(pad, {SDL_CONTROLLER_BUTTON_DPAD_DOWN});
    world.Battle().ProcessControls();
    EXPECT_EQ(world.Battle().m_ships[0].m_velY, 0);
    EXPECT_EQ(world.Battle().m_ships[1].m_velY, 4);
}

} // namespace
