#pragma once

// Collects what the program writes to the debugger output while it lives.
//
//   DebugLogRecorder log;
//   LoadBitmapIntoSurface(surface, 999);
//   EXPECT_EQ(log.Text(), "handle is null\n");

#include <string>
#include <vector>

class DebugLogRecorder {
public:
    DebugLogRecorder();
    ~DebugLogRecorder();
    DebugLogRecorder(const DebugLogRecorder&) = delete;
    DebugLogRecorder& operator=(const DebugLogRecorder&) = delete;

    const std::vector<std::string>& Lines() const;
    std::string Text() const; // every line, in order, joined
};
