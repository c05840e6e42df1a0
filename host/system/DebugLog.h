#pragma once

namespace host {

// The debugger output: notes for the developer that change nothing in the game (a bitmap that
// could not be loaded, ...). Written to standard error only when ZANBIT_DEBUG is set in the
// environment; tests install a sink to see them.
void DebugOutput(const char* text);

using DebugSink = void (*)(const char* text);
void SetDebugSink(DebugSink sink); // null restores the default
} // namespace host
