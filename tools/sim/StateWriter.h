#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class CMainFrame;

// The run as JSON Lines: first the enemy types player 1 loaded, then one object per tick with
// everything that decides what happens next (the generator's state, ships, enemies, bullets,
// specials) and a hash of each playfield's pixels.
class StateWriter {
public:
    explicit StateWriter(std::FILE* out) : m_out(out) {}
    void WriteTypes(const CMainFrame& frame);
    void WriteTick(long tick, CMainFrame& frame);

    // The file --state names ("-" for standard output; empty for none). False, with the
    // reason, when it cannot be created.
    static bool OpenOutput(const std::string& path, std::FILE** out, std::string* problem);
    static void CloseOutput(std::FILE* out);
    // The end of a run that wrote it: *out is closed (standard output flushed) and set to
    // null. False, with the reason, when what was written did not all reach the file.
    static bool FinishOutput(std::FILE** out, const std::string& path, std::string* problem);

private:
    std::FILE* m_out;
};

// FNV-1a, 64 bits, over a playfield's 240x320 pixel values, rows from the top.
std::uint64_t PlayfieldHash(CMainFrame& frame, int player);
