#pragma once

#include <string>

// The help the menu's help command opens: one self-contained HTML page (UTF-8, its own
// style sheet), Japanese first, then English. The key table is built from the default
// settings, so the page always names the keys a new player really has.
class HelpDocument {
public:
    static std::string Html();
};
