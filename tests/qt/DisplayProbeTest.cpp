// The display is looked for before Qt starts: the platform Qt would take, and whether its
// display opens.
#include "app/qt/DisplayProbe.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

// Runs a table of display settings through ProbeDisplay and checks both the answer and the exact
// message. The fixture saves the variables listed here before anything changes them, opens a real
// listening socket in a scratch folder, and restores the environment afterwards. The table loop
// sets the same five names, so a variable newly set there must be added here too, or its value
// leaks into later tests.
const char* const VARIABLES[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY",
                                 "XDG_SESSION_TYPE", "XDG_RUNTIME_DIR"};

// Each case sets the display variables afresh; the old values come back at the end.
class DisplayProbe : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : VARIABLES) {
            const char* value = std::getenv(name);
            // The value is copied because the pointer from getenv may not survive a later setenv
            // of the same name. The flag keeps an unset variable apart from one set to nothing.
            m_saved.push_back({name, value != nullptr, value ? value : ""});
        }
        // A listening socket, as a Wayland compositor keeps in the runtime folder.
        m_listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const std::string path = m_folder + "/wayland-test";
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        // A fatal failure here skips the test body, but TearDown still runs, and the environment
        // has already been saved by then.
        ASSERT_EQ(bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Nothing accepts on this socket: a connect succeeds while the queue has room, and four
        // cases in the table expect to open wayland-test.
        ASSERT_EQ(listen(m_listener, 4), 0);
    }
    void TearDown() override {
        close(m_listener);
        for (const Saved& s : m_saved) {
            if (s.had) {
                setenv(s.name, s.value.c_str(), 1);
            } else {
                unsetenv(s.name);
            }
        }
    }
    struct Saved {
        const char* name;
        bool had;
        std::string value;
    };
    std::vector<Saved> m_saved;
    // Must stay above m_folder, whose initialiser calls Path() on it; members are built in order
    // of declaration.
    ScratchFolder m_scratch;
    const std::string m_folder = m_scratch.Path();
    int m_listener = -1;
};

// A null value removes the variable, so a case can tell "not set" from "set".
void Set(const char* name, const char* value) {
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

TEST_F(DisplayProbe, OpensOnlyWhatThePlatformCanReach) {
    struct Case {
        const char* platform;
        const char* display;
        const char* wayland;
        const char* session;
        std::vector<const char*> args;
        bool opens;
        const char* problem; // the whole line when it does not open
    };
    // Only wayland-test has a socket behind it; wayland-gone names one that SetUp never makes.
    // With "wayland;xcb" both displays fail, and the message must name them in the order tried.
    const Case cases[] = {
        {nullptr,
         ":nonexistent",
         nullptr,
         nullptr,
         {},
         false,
         "no display could be opened: the X display :nonexistent"},
        {nullptr,
         nullptr,
         nullptr,
         nullptr,
         {},
         false,
         "no display could be opened: no X display (DISPLAY is not set)"},
        {"xcb",
         ":nonexistent",
         "wayland-test",
         nullptr,
         {},
         false,
         "no display could be opened: the X display :nonexistent"},
        {"offscreen", nullptr, nullptr, nullptr, {}, true, ""},
        {"vnc:size=800x600", ":nonexistent", nullptr, nullptr, {}, true, ""},
        {"wayland", ":nonexistent", "wayland-test", nullptr, {}, true, ""},
        {"wayland",
         nullptr,
         "wayland-gone",
         nullptr,
         {},
         false,
         "no display could be opened: the Wayland display wayland-gone"},
        {"wayland;xcb",
         ":nonexistent",
         "wayland-gone",
         nullptr,
         {},
         false,
         "no display could be opened: the Wayland display wayland-gone, the X display "
         ":nonexistent"},
        {"xcb;wayland", ":nonexistent", "wayland-test", nullptr, {}, true, ""},
        // A Wayland session is tried with Wayland first, then X.
        {nullptr, ":nonexistent", "wayland-test", "wayland", {}, true, ""},
        {nullptr,
         ":nonexistent",
         "wayland-gone",
         "wayland",
         {},
         false,
         "no display could be opened: the Wayland display wayland-gone, the X display "
         ":nonexistent"},
        {nullptr, ":nonexistent", "wayland-test", nullptr, {}, true, ""},
        {nullptr,
         ":nonexistent",
         "wayland-gone",
         nullptr,
         {},
         false,
         "no display could be opened: the Wayland display wayland-gone, the X display "
         ":nonexistent"},
        // Qt's own options come first.
        {"xcb", ":nonexistent", nullptr, nullptr, {"-platform", "offscreen"}, true, ""},
        {"xcb",
         ":0",
         nullptr,
         nullptr,
         {"-display", ":nonexistent"},
         false,
         "no display could be opened: the X display :nonexistent"},
    };
    // SetUp runs once for the whole table, so each case sets or removes all five variables and
    // inherits nothing from the case before.
    for (const Case& c : cases) {
        Set("QT_QPA_PLATFORM", c.platform);
        Set("DISPLAY", c.display);
        Set("WAYLAND_DISPLAY", c.wayland);
        Set("XDG_SESSION_TYPE", c.session);
        Set("XDG_RUNTIME_DIR", m_folder.c_str());
        std::vector<char*> argv = {const_cast<char*>("zanbit")};
        for (const char* a : c.args) {
            argv.push_back(const_cast<char*>(a));
        }
        // The closing null follows the argv convention and is left out of the count: "-platform
        // offscreen" gives four entries and an argc of 3.
        argv.push_back(nullptr);
        std::string problem;
        const bool opens = ProbeDisplay(static_cast<int>(argv.size() - 1), argv.data(), &problem);
        SCOPED_TRACE(std::string(c.platform ? c.platform : "(default)") +
                     " DISPLAY=" + (c.display ? c.display : "(unset)"));
        EXPECT_EQ(opens, c.opens);
        EXPECT_EQ(problem, c.problem);
    }
}

} // namespace
