#include "tools/sim/SimOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace {

bool ParseCount(const char* text, const char* option, long* value, std::string* problem) {
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || parsed < 0) {
        *problem = std::string(option) + " needs a whole number of ticks, not '" + text + "'";
        return false;
    }
    if (parsed > SimOptions::MAX_TICKS) {
        *problem = std::string(option) + " takes at most " + std::to_string(SimOptions::MAX_TICKS) +
                   " ticks, not " + text;
        return false;
    }
    *value = parsed;
    return true;
}

bool ParseTickList(const std::string& list, std::vector<long>* ticks, std::string* problem) {
    ticks->clear();
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        long tick = 0;
        if (!ParseCount(item.c_str(), "--png-ticks", &tick, problem)) {
            return false;
        }
        ticks->push_back(tick);
        start = comma + 1;
    }
    std::sort(ticks->begin(), ticks->end());
    return true;
}

} // namespace

bool SimOptions::Parse(int argc, char** argv, std::string* problem) {
    bool pngTicksGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool takesValue = arg == "--ticks" || arg == "--input" || arg == "--state" ||
                                arg == "--png" || arg == "--png-ticks" || arg == "--audio-out" ||
                                arg == "--record" || arg == "--replay";
        if (takesValue && i + 1 >= argc) {
            *problem = arg + " needs a value";
            return false;
        }
        if (arg == "--ticks") {
            if (!ParseCount(argv[++i], "--ticks", &ticks, problem)) {
                return false;
            }
            ticksGiven = true;
        } else if (arg == "--input") {
            input = argv[++i];
        } else if (arg == "--state") {
            state = argv[++i];
        } else if (arg == "--png") {
            pngDir = argv[++i];
        } else if (arg == "--png-ticks") {
            if (!ParseTickList(argv[++i], &pngTicks, problem)) {
                return false;
            }
            pngTicksGiven = true;
        } else if (arg == "--audio-out") {
            audioOut = argv[++i];
        } else if (arg == "--bench") {
            bench = true;
        } else if (arg == "--check-alloc") {
            checkAlloc = true;
        } else if (arg == "--record") {
            record = argv[++i];
        } else if (arg == "--replay") {
            replay = argv[++i];
        } else if (arg == "--verify") {
            verify = true;
        } else {
            *problem = "unknown option '" + arg +
                       "' (options: --ticks N, --input FILE, --state FILE|-, --png DIR, "
                       "--png-ticks T1,T2,..., --audio-out FILE, --bench, --check-alloc, "
                       "--record FILE, --replay FILE, --verify)";
            return false;
        }
    }
    if (verify && replay.empty()) {
        *problem = "--verify goes with --replay FILE";
        return false;
    }
    if (!replay.empty() && (!input.empty() || ticksGiven || !record.empty())) {
        *problem = "--replay FILE plays the replay's own frames: no --input, --ticks or --record";
        return false;
    }
    if (pngDir.empty() != !pngTicksGiven) {
        *problem = "--png DIR and --png-ticks T1,T2,... go together";
        return false;
    }
    return true;
}
