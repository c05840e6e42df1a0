#include "host/system/Diagnostic.h"

#include <cstdarg>
#include <cstdio>

namespace host {

namespace {
const char* g_name = "zanbit";
} // namespace

void SetDiagnosticName(const char* name) {
    g_name = name && name[0] ? name : "zanbit";
}

const char* DiagnosticName() {
    return g_name;
}

void Diagnostic(const char* format, ...) {
    // Formatted into one buffer first, so that one write carries the whole line and lines
    // from two threads do not mix.
    char line[1024];
    const int prefix = std::snprintf(line, sizeof line, "%s: ", g_name);
    std::va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(line + prefix, sizeof line - prefix - 1, format, args);
    va_end(args);
    int end = prefix + (length < 0 ? 0 : length);
    if (end > static_cast<int>(sizeof line) - 2) {
        end = static_cast<int>(sizeof line) - 2; // cut short, still one line
    }
    line[end] = '\n';
    line[end + 1] = '\0';
    std::fputs(line, stderr);
}

} // namespace host
