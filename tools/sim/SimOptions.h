#pragma once

#include <string>
#include <vector>

// What a run of the headless driver is asked to do, read from its command line.
struct SimOptions {
    // Past this the virtual clock's milliseconds would overflow; no run needs anywhere near it
    // (it is about three years of game time).
    static constexpr long MAX_TICKS = 10'000'000'000L;

    long ticks = 1000;
    std::string input;
    std::string state;
    std::string pngDir;
    std::vector<long> pngTicks; // sorted
    std::string audioOut;
    bool bench = false;
    bool checkAlloc = false;
    std::string record; // --record FILE: the run's match as a replay
    std::string replay; // --replay FILE: plays a replay instead of the title and a script
    bool verify = false;
    bool ticksGiven = false;

    // False with a one-line reason in problem when the command line is not valid.
    bool Parse(int argc, char** argv, std::string* problem);
};
