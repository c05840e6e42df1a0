/*
 * Walks the system's interface list once for IPv4 and again for IPv6, writing the usable addresses
 * as text into the caller's array until max is reached.
 */
#include "host/net/LocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <cstdio>

namespace host {

int LocalAddresses::List(char (*out)[CHARS], int max) {
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) {
        return 0;
    }
    int count = 0;
    const int families[] = {AF_INET, AF_INET6};
    for (const int family : families) {
        for (const ifaddrs* a = all; a && count < max; a = a->ifa_next) {
            // An interface can be listed without an address, so the null test comes before the
            // family is read.
            if (!a->ifa_addr || a->ifa_addr->sa_family != family || !(a->ifa_flags & IFF_UP) ||
                (a->ifa_flags & IFF_LOOPBACK)) {
                continue;
            }
            char text[INET6_ADDRSTRLEN];
            if (family == AF_INET) {
                const in_addr* four = &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr;
                if (inet_ntop(AF_INET, four, text, sizeof(text))) {
                    // count moves on only after a successful conversion, so the filled entries
                    // have no gaps.
                    std::snprintf(out[count++], CHARS, "%s", text);
                }
                continue;
            }
            const in6_addr* six = &reinterpret_cast<const sockaddr_in6*>(a->ifa_addr)->sin6_addr;
            if (IN6_IS_ADDR_LINKLOCAL(six)) {
                continue; // of no use without the interface's name
            }
            if (inet_ntop(AF_INET6, six, text, sizeof(text))) {
                // The longest IPv6 text is 45 characters; brackets and terminator make 48, within
                // CHARS.
                std::snprintf(out[count++], CHARS, "[%s]", text);
            }
        }
    }
    freeifaddrs(all);
    return count;
}

} // namespace host
