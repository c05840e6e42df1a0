#pragma once

// What the net mark says, line by line, for the window to draw in a corner of the picture:
//
//   直接 RTT 42ms          the way to the other side and the round trip ("--" until measured)
//   遅延 3 ﾛｰﾙﾊﾞｯｸ 17      the input delay both sides play ("--" until agreed), the rollbacks
//   待機中 4s              only while waiting: how long the other side has been quiet
//
// The words come in the window's language (NetMarkWords); the numbers and "RTT" are the same
// in every language. Written into fixed buffers: a paint allocates nothing.

#include "app/OverlayModel.h"

#include <cstddef>

struct NetMarkWords {
    const char* direct = "直接";
    const char* relay = "中継";
    const char* delay = "遅延";
    const char* rollbacks = "ﾛｰﾙﾊﾞｯｸ";
    const char* waiting = "待機中";
};

class CNetMarkText {
public:
    static constexpr int LINES = 3;
    static constexpr std::size_t LINE_BYTES = 64;
    // The lines for net; returns how many there are (2, or 3 while waiting).
    static int Compose(const OverlayNet& net, const NetMarkWords& words,
                       char (&lines)[LINES][LINE_BYTES]);
};
