#include "host/net/LocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace host {

int LocalAddresses::List(char (*out)[CHARS], int max) {
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) {
        return 0;
    }
    int count = 0;
    for (const ifaddrs* a = all; a && count < max; a = a->ifa_next) {
        if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) {
            continue;
        }
        if (a->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        const void* address = &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr;
        if (inet_ntop(AF_INET, address, out[count], CHARS)) {
            ++count;
        }
    }
    freeifaddrs(all);
    return count;
}

} // namespace host
