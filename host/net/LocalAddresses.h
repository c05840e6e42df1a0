#pragma once

// This machine's IPv4 addresses that another machine could reach it by (up, not loopback),
// for the host's waiting box: the one who joins types one of them. IPv4 only, as the net
// match is: Debian 12's ENet (1.3.17) has no IPv6.

#include <cstddef>

namespace host {

class LocalAddresses {
public:
    static constexpr std::size_t CHARS = 64;
    // Fills up to max addresses in text form; how many.
    static int List(char (*out)[CHARS], int max);
};

} // namespace host
