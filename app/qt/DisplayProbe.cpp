/*
 * Builds the list of platforms Qt would try, then walks it in order and stops at the first entry
 * that can be accepted. An X entry is tested with a real connection through xcb, a Wayland one
 * with a connection to its Unix socket, and both are closed again at once, since Qt makes its own
 * later. Failed entries are gathered into the text the caller gets when the list runs out.
 */
#include "app/qt/DisplayProbe.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

const char* Env(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so the callers' fallbacks apply.
    return value && value[0] ? value : nullptr;
}

// The value after an option of Qt's own ("-platform NAME", "-display NAME", also with two
// dashes), or null.
const char* OptionValue(int argc, char** argv, const char* option) {
    // Stopping one short of the end keeps argv[i + 1] a real argument; an option given last,
    // without a value, is not found.
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-') {
            ++arg;
        }
        if (std::strcmp(arg, option) == 0) {
            return argv[i + 1];
        }
    }
    return nullptr;
}

bool OpensXDisplay(const char* name) {
    xcb_connection_t* connection = xcb_connect(name, nullptr);
    // xcb_connect returns an object even on failure, never null, so the error is asked for
    // separately and the object is released either way.
    const bool opened = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return opened;
}

// A Wayland display is a socket: an absolute path, or a name in the runtime folder.
bool ReachesWaylandDisplay(const char* name) {
    std::string path = name;
    if (name[0] != '/') {
        const char* runtime = Env("XDG_RUNTIME_DIR");
        if (!runtime) {
            return false;
        }
        path = std::string(runtime) + "/" + name;
    }
    sockaddr_un address = {};
    // The path must leave room for its closing zero: with a 108-byte sun_path, 107 characters are
    // the most that fit.
    if (path.size() >= sizeof address.sun_path) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool reached = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return reached;
}

} // namespace

bool ProbeDisplay(int argc, char** argv, std::string* problem) {
    std::string platforms;
    if (const char* option = OptionValue(argc, argv, "-platform")) {
        platforms = option;
    } else if (const char* variable = Env("QT_QPA_PLATFORM")) {
        platforms = variable;
    } else {
        // Under Wayland Qt takes Wayland first and X after it.
        const char* session = Env("XDG_SESSION_TYPE");
        const bool wayland =
            (session && std::strcmp(session, "wayland") == 0) || Env("WAYLAND_DISPLAY");
        platforms = wayland ? "wayland;xcb" : "xcb";
    }
    const char* xDisplay = OptionValue(argc, argv, "-display");
    if (!xDisplay) {
        xDisplay = Env("DISPLAY");
    }
    const char* waylandDisplay = Env("WAYLAND_DISPLAY");
    if (!waylandDisplay) {
        waylandDisplay = "wayland-0";
    }

    std::string tried;
    std::size_t start = 0;
    // For "wayland;xcb", 11 characters long, start goes 0, 8, 12 and the loop ends. It is moved on
    // before the empty-name check, so that an empty entry cannot repeat forever.
    while (start <= platforms.size()) {
        std::size_t end = platforms.find(';', start);
        if (end == std::string::npos) {
            end = platforms.size();
        }
        // A platform's options follow a colon ("xcb:option=value").
        std::string name = platforms.substr(start, end - start);
        name = name.substr(0, name.find(':'));
        start = end + 1;
        if (name.empty()) {
            continue;
        }
        if (!tried.empty()) {
            tried += ", ";
        }
        if (name == "xcb") {
            if (xDisplay && OpensXDisplay(xDisplay)) {
                return true;
            }
            tried += xDisplay ? "the X display " + std::string(xDisplay)
                              : "no X display (DISPLAY is not set)";
        } else if (name.rfind("wayland", 0) == 0) {
            // The prefix test also takes names such as wayland-egl.
            if (ReachesWaylandDisplay(waylandDisplay)) {
                return true;
            }
            tried += "the Wayland display " + std::string(waylandDisplay);
        } else {
            return true; // offscreen, vnc, eglfs...: Qt's own business
        }
    }
    if (problem) {
        *problem = "no display could be opened: " + tried;
    }
    return false;
}
