#pragma once

#include <cstddef>
#include <cstdint>

// A match's frames (100 a second) as the results screens show them: "m:ss.cc", the minutes
// growing past 59 ("75:03.20") and held at 9999 minutes. Writes at most size bytes, ended.
const char* FormatMatchTime(std::uint32_t frames, char* out, std::size_t size);
