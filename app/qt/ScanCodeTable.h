#pragma once

#include <cstdint>

// Physical keys to DIK codes. X11 and Wayland report a key's native scan code as its Linux input
// code plus 8; for the main block of the keyboard that input code already is the DIK code, the
// extended block (cursor keys, the right-hand Control and Alt, the pad's Enter and divide, ...)
// goes through a table. 0 means a key the game does not know.
int ScanCodeToDik(std::uint32_t nativeScanCode);

// For key events that carry no scan code (synthetic events, platforms without one): the DIK
// code of the physical key that usually produces this Qt key, or 0.
int QtKeyToDik(int qtKey);
