#pragma once

#include "net/NetPacket.h"

#include <cstring>

// A hello both sides of a test match agree on but for the role (the host's level 3).
inline NetHello TestHello(std::uint8_t role) {
    NetHello hello;
    std::strcpy(hello.gameVersion, "1.0");
    hello.enemyDataHash = 42;
    hello.replayFormat = 1;
    hello.stateLayout = 1;
    hello.role = role;
    hello.level = role == NET_ROLE_HOST ? 3 : 0;
    return hello;
}
