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
    // Its own palette is attached by address, so a surface is never copied.
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    // The primary surface, sized to the window's client area, clipped to it.
    virtual bool CreatePrimary(int clientWidth, int clientHeight);
    virtual bool CreateOffscreen(int width, int height, bool inSystemMemory);
    // The client area changed size: the primary follows (no-op for other surfaces). A size
    // that cannot be held (a minimized window) keeps the old picture and returns false.
    bool ResizePrimary(int clientWidth, int clientHeight);

    // The shared drawing device, made by the first create operation of any surface.
    bool InitDirectDraw();

    bool SetColorKey();
    // Fills the whole surface with value 0; false on a lost or missing surface.
    bool Clear();
    // Attaches a copy of the 256 entries as this surface's own palette (null detaches it).
    // 0 on success.
    int SetPalette(const host::PaletteEntry* palette);
    // Builds the window palette from a bitmap resource's colour table ("#131") and realizes it.
    bool LoadPalette(const char* bitmapName);
    void FlushSystemPalette();
    // colourTable holds entries of blue, green, red, reserved, as a bitmap stores them.
    void BuildPalette(const std::uint8_t* colourTable, int entries);

    // Unscaled sprite copy from src to (x, y); a failure ends the program ("a", status 1).
    void BltFast(int x, int y, CSurface& src, const host::Rect& srcRect, bool useKey);
    // Scaled copy; the result is left to the caller, which ignores it. Clipped to the
    // surface only on the primary, whose clipper is the window.
    int Blt(const host::Rect& dstRect, CSurface& src, const host::Rect& srcRect, bool useKey);

    // A pixel set through the device context: stored as the nearest palette colour.
    void SetPixelColour(int x, int y, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    // The value a colour drawn into this surface becomes: the nearest entry of its own palette
    // (references to static colours read from the display) or else of the display's palette.
    std::uint8_t NearestValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const;
    // The 256 colours NearestValue matches against.
    void MatchingPalette(host::PaletteEntry* out) const;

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
    host::PaletteEntry m_attachedPalette[host::PALETTE_SIZE] = {}; // what SetPalette gave

    // The last colour SetPixelColour matched against the display, kept while the display's
    // palette stays the same: a sheet filled pixel by pixel asks for one colour many times.
    struct PixelMatch {
        unsigned generation = 0;
        bool valid = false;
        std::uint8_t red = 0, green = 0, blue = 0, value = 0;
    };
    PixelMatch m_lastMatch;

    // Shared by every surface for the life of the program.
    static bool s_directDrawExists;
    static bool s_clipperExists;
};

// The name every surface reports its failures under.
extern const char* const SURFACE_REPORTER_NAME;
