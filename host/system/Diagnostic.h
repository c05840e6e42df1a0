#pragma once

namespace host {

// The name every line on standard error begins with: "zanbit" unless the program says
// otherwise (the headless driver is "zanbit-sim"), so that a player who reads a terminal
// knows which program spoke.
void SetDiagnosticName(const char* name);
const char* DiagnosticName();

// One line on standard error, in English: "zanbit: " and the text formatted as by printf; the
// line's end is added. Messages that concern the player only (what the game does about a
// missing device or file), never the game's normal progress: a normal start prints nothing.
void Diagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace host
