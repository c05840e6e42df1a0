/*
 * Hands each non-null text to the installed sink, or else to standard error if that is enabled.
 */
#include "host/system/DebugLog.h"

#include <cstdio>
#include <cstdlib>

namespace host {

namespace {
DebugSink g_sink = nullptr;
} // namespace

void DebugOutput(const char* text) {
    if (!text) {
        return;
    }
    if (g_sink) {
        g_sink(text);
        return;
    }
    // Looked up once, at the first call without a sink.
    static const bool enabled = std::getenv("ZANBIT_DEBUG") != nullptr;
    if (enabled) {
        std::fputs(text, stderr);
    }
}

void SetDebugSink(DebugSink sink) {
    g_sink = sink;
}

} // namespace host
