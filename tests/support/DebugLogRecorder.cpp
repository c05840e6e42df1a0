/*
 * Keeps the recorded lines in one file-level list, because the sink is a plain function with no
 * object attached. Creating or destroying a recorder empties the list, so copy lines needed
 * afterwards.
 */
#include "support/DebugLogRecorder.h"

#include "host/system/DebugLog.h"

namespace {
std::vector<std::string> g_lines;
void Record(const char* text) {
    g_lines.emplace_back(text);
}
} // namespace

DebugLogRecorder::DebugLogRecorder() {
    g_lines.clear();
    host::SetDebugSink(&Record);
}

DebugLogRecorder::~DebugLogRecorder() {
    host::SetDebugSink(nullptr);
    g_lines.clear();
}

const std::vector<std::string>& DebugLogRecorder::Lines() const {
    return g_lines;
}

std::string DebugLogRecorder::Text() const {
    std::string all;
    for (const std::string& line : g_lines) {
        all += line;
    }
    return all;
}
