#pragma once

#include <string>

// Whether the window system the window will go to can be reached, asked before Qt starts:
// Qt ends the program with an abort when its platform finds no display, which tells the player
// nothing. The platform is the one Qt would take: "-platform NAME" on the command line, else
// QT_QPA_PLATFORM, else Wayland then X in a Wayland session (XDG_SESSION_TYPE or
// WAYLAND_DISPLAY) and X otherwise; a list ("wayland;xcb")
// is good when one of its entries is. X ("xcb") must open its display (DISPLAY, or
// "-display NAME"); Wayland must reach its compositor's socket (WAYLAND_DISPLAY in
// XDG_RUNTIME_DIR). Every other platform (offscreen, vnc, ...) is left to Qt.
//
// False with `problem` set to one line naming what could not be opened.
bool ProbeDisplay(int argc, char** argv, std::string* problem);
