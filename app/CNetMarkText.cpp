/*
 * Formats the net mark's two or three lines into the caller's fixed buffers. A negative round trip
 * or delay prints as "--", while 0 counts as a real value.
 */
#include "app/CNetMarkText.h"

#include <cstdio>

int CNetMarkText::Compose(const OverlayNet& net, const NetMarkWords& words,
                          char (&lines)[LINES][LINE_BYTES]) {
    const char* route = net.route == NET_ROUTE_RELAY ? words.relay : words.direct;
    if (net.roundTripMs >= 0) {
        // snprintf ends the text within LINE_BYTES, so longer words are cut at 63 bytes.
        std::snprintf(lines[0], LINE_BYTES, "%s RTT %dms", route, net.roundTripMs);
    } else {
        std::snprintf(lines[0], LINE_BYTES, "%s RTT --", route);
    }
    if (net.delay >= 0) {
        std::snprintf(lines[1], LINE_BYTES, "%s %d %s %llu", words.delay, net.delay,
                      words.rollbacks, static_cast<unsigned long long>(net.rollbacks));
    } else {
        std::snprintf(lines[1], LINE_BYTES, "%s -- %s %llu", words.delay, words.rollbacks,
                      static_cast<unsigned long long>(net.rollbacks));
    }
    // lines[2] is not written here, so a caller must go by the returned count.
    if (!net.waiting) {
        return 2;
    }
    // Before the first second of silence the word alone: a short hitch is no count yet.
    if (net.silentSeconds > 0) {
        std::snprintf(lines[2], LINE_BYTES, "%s %ds", words.waiting, net.silentSeconds);
    } else {
        std::snprintf(lines[2], LINE_BYTES, "%s", words.waiting);
    }
    return 3;
}
