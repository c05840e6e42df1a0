#pragma once

// What the window shows: the display surface (the client area itself, origin 0, 0), the two
// playfields the battle draws into, and the client rectangle with its two halves. A paint
// copies either the title picture onto the whole client area or each playfield onto its half.

#include "host/video/Geometry.h"
#include "platform/CSurface.h"

class CTitleScreen;

constexpr int PLAYFIELD_WIDTH = 240;
constexpr int PLAYFIELD_HEIGHT = 320;

// One scaled copy of a paint onto the primary: from source's srcRect onto dstRect.
struct PaintCopy {
    host::Rect dstRect;
    CSurface* source = nullptr;
    host::Rect srcRect;
};
constexpr int MAX_PAINT_COPIES = 2;

class CFramePicture {
public:
    explicit CFramePicture(CTitleScreen* title) : m_title(title) {}

    // The window exists: the display at its client size with the game's palette, and the
    // playfields, cleared.
    void Create(int clientWidth, int clientHeight);
    // The client area was resized.
    void Resize(int clientWidth, int clientHeight);
    // The copies a paint makes onto the display, in order: none (no display yet, or the title
    // has no picture), the title picture when titleShows, or the two playfields. Returns how
    // many.
    int PaintCopies(PaintCopy (&copies)[MAX_PAINT_COPIES], bool titleShows);
    // The copies made onto the display.
    void Paint(bool titleShows);
    // The palette messages: the display's palette is realized again.
    void RealizePalette();

    CSurface& Display() { return m_display; }
    CSurface* Playfields() { return m_playfields; }
    const CSurface& Playfield(int player) const { return m_playfields[player]; }
    CSurface& Playfield(int player) { return m_playfields[player]; }
    const host::Rect& ClientRect() const { return m_clientRect; }
    const host::Rect& LeftRect() const { return m_leftRect; }
    const host::Rect& RightRect() const { return m_rightRect; }

private:
    void SplitClientRect(int clientWidth, int clientHeight);

    CTitleScreen* m_title = nullptr;
    CSurface m_display;
    CSurface m_playfields[2];
    // In client coordinates (origin 0, 0): the primary surface is the client area itself.
    host::Rect m_clientRect;
    host::Rect m_leftRect;
    host::Rect m_rightRect;
};
