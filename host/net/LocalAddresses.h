#pragma once

// This machine's addresses that another machine could reach it by (up, not loopback, not
// link-local), for the host's waiting box: the one who joins types one of them. IPv4 ones
// first, then IPv6 ones in brackets, as a joiner gives them ("[2001:db8::7]").

#include <cstddef>

namespace host {

class LocalAddresses {
public:
    static constexpr std::size_t CHARS = 64;
    // Fills up to max addresses in text form; how many.
    static int List(char (*out)[CHARS], int max);
};

} // namespace host
