#pragma once

#include "host/video/Geometry.h"
#include "host/video/PaletteEntry.h"
#include "host/video/PixelSurface.h"
#include "platform/CDirectXErrorReporter.h"

#include <cstdint>

// The game's one drawing object: an 8-bit surface with a 256-entry palette. The primary is
// the window's picture; off-screen surfaces are the playfields and the sprite sheets.
class CSurface : public CDirectXErrorReporter {
public:
    CSurface();
    ~CSurface() override;

    // The primary surface, sized to the window's client area, clipped to it.
    virtual bool CreatePrimary(int clientWidth, int clientHeight);
    virtual bool CreateOffscreen(int width, int height, bool inSystemMemory);
    // The client area changed size: the primary follows (no-op for other surfaces).
    bool ResizePrimary(int clientWidth, int clientHeight);

    bool SetColorKey();
    bool Clear();
    int SetPalette(const host::PaletteEntry* palette);
    bool LoadPalette(const char* bitmapName);
    void FlushSystemPalette();
    void BuildPalette(const std::uint8_t* colourTable, int entries);

    // Unscaled sprite copy from src to (x, y); a failure ends the program ("a", status 1).
    void BltFast(int x, int y, CSurface& src, const host::Rect& srcRect, bool useKey);
    // Scaled copy; the result is left to the caller, which ignores it.
    int Blt(const host::Rect& dstRect, CSurface& src, const host::Rect& srcRect, bool useKey);

    // A pixel set through the device context: stored as the nearest palette colour.
    void SetPixelColour(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    host::PixelSurface* Surface() { return m_created ? &m_surface : nullptr; }
    const host::PixelSurface* Surface() const { return m_created ? &m_surface : nullptr; }
    bool IsPrimary() const { return m_primary; }
    int Width() const { return m_surface.Width(); }
    int Height() const { return m_surface.Height(); }

    host::PixelSurface m_surface;
    bool m_created = false;
    bool m_primary = false;
    host::PaletteEntry m_logPalette[host::PALETTE_SIZE] = {};
    bool m_palette = false; // the logical palette was made by LoadPalette
};
