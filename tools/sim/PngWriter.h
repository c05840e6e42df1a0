#pragma once

#include <string>

class CSurface;

// Writes what the window would show of the primary surface: its 8-bit values through the
// display's palette as an RGB picture (host/png). False with a reason when it cannot.
bool WritePresentedPicture(const CSurface& display, const std::string& path, std::string* error);
