#pragma once

#include <string>

// The help the menu's help command opens: one self-contained HTML page (UTF-8, its own
// style sheet), Japanese first, then English. The key table is built from the default
// settings, so the page always names the keys a new player really has.
class HelpDocument {
public:
    static std::string Html();
    // The same page with its English first, for a window in English: a link to a part of a
    // local page loses its part on the way through the desktop's opener, so the English
    // reader gets a page that starts in English.
    static std::string EnglishFirstHtml();
};
