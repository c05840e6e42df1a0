#include "platform/CSurface.h"

#include "host/bmp/BmpReader.h"
#include "host/resources/ResourceTable.h"
#include "host/system/DebugLog.h"
#include "host/system/ProcessExit.h"
#include "host/video/Blit.h"
#include "host/video/Display.h"
#include "host/video/VideoDevice.h"

const char* const SURFACE_REPORTER_NAME = "DirectDrawのｴﾗｰ";

bool CSurface::s_directDrawExists = false;
bool CSurface::s_clipperExists = false;

namespace {

// A fill that keeps failing for another reason than a lost surface is tried this often
// before Clear gives up; the stand-in never fails that way, so the bound only guards a hang.
constexpr int CLEAR_ATTEMPTS = 64;

constexpr int FIRST_FREE = 10;
constexpr int LAST_FREE = 245;

} // namespace

CSurface::CSurface() : CDirectXErrorReporter(SURFACE_REPORTER_NAME) {}

CSurface::~CSurface() {
    if (m_created) {
        m_surface.Destroy();
    }
}

bool CSurface::InitDirectDraw() {
    if (s_directDrawExists) {
        return true;
    }
    if (!host::VideoDevice::Create() ||
        !host::VideoDevice::StepSucceeds(host::VideoStep::CooperativeLevel)) {
        return false;
    }
    s_directDrawExists = true;
    return true;
}

bool CSurface::CreatePrimary(int clientWidth, int clientHeight) {
    using host::VideoDevice;
    using host::VideoStep;
    // Each failed step is fatal, so the next one runs only after success.
    if (!InitDirectDraw()) {
        Report(11101, "DDraw SetCoopretiveLevelのｴﾗｰです");
    }
    if (!VideoDevice::StepSucceeds(VideoStep::CreateSurface) ||
        !m_surface.Create(clientWidth, clientHeight)) {
        Report(11102, "DDraw CreateSurface(Primary)のｴﾗｰです");
    }
    if (!VideoDevice::StepSucceeds(VideoStep::CreateClipper)) {
        Report(11103, "DDraw CreateClipper(Primary)のｴﾗｰです");
    }
    s_clipperExists = true;
    if (!VideoDevice::StepSucceeds(VideoStep::ClipperWindow)) {
        Report(11104, "DDraw Clipper SetHWnd(Primary)のｴﾗｰです");
    }
    if (!VideoDevice::StepSucceeds(VideoStep::AttachClipper)) {
        Report(11105, "DDraw SetClipper(Primary)のｴﾗｰです");
    }
    m_primary = true;
    m_created = true;
    return true;
}

bool CSurface::CreateOffscreen(int width, int height, bool inSystemMemory) {
    // Every surface is a pixel buffer in memory here, so where it lives changes nothing.
    (void)inSystemMemory;
    if (!InitDirectDraw()) {
        Report(11101, "DDraw SetCoopretiveLevelのｴﾗｰです");
    }
    if (!host::VideoDevice::StepSucceeds(host::VideoStep::CreateSurface) ||
        !m_surface.Create(width, height)) {
        Report(11102, "DDraw CreateSurface(Back)のｴﾗｰです");
    }
    m_primary = false;
    m_created = true;
    return true;
}

bool CSurface::ResizePrimary(int clientWidth, int clientHeight) {
    if (!m_created || !m_primary) {
        return false;
    }
    if (clientWidth == m_surface.Width() && clientHeight == m_surface.Height()) {
        return true;
    }
    host::PixelSurface resized;
    if (!resized.Create(clientWidth, clientHeight)) {
        return false;
    }
    m_surface = std::move(resized);
    return true;
}

bool CSurface::SetColorKey() {
    if (!m_created || !host::VideoDevice::StepSucceeds(host::VideoStep::SetColorKey)) {
        // Yes goes on without the key; No ends the program inside the report.
        Report(31106, "SetColorKeyのｴﾗｰです");
        return true;
    }
    m_surface.SetColorKey(true);
    return true;
}

bool CSurface::Clear() {
    for (int attempt = 0; attempt < CLEAR_ATTEMPTS; ++attempt) {
        const int result = host::ColorFill(m_surface, 0);
        if (result == host::BLIT_OK) {
            return true;
        }
        if (result == host::BLIT_SURFACE_LOST) {
            return false;
        }
    }
    return false;
}

int CSurface::SetPalette(const host::PaletteEntry* palette) {
    if (!m_created) {
        return host::BLIT_NO_SURFACE;
    }
    if (!palette) {
        m_surface.AttachPalette(nullptr);
        return host::BLIT_OK;
    }
    for (int i = 0; i < host::PALETTE_SIZE; ++i) {
        m_attachedPalette[i] = palette[i];
    }
    m_surface.AttachPalette(m_attachedPalette);
    return host::BLIT_OK;
}

bool CSurface::LoadPalette(const char* bitmapName) {
    host::ResourceData resource;
    if (!host::FindResource(host::ResourceType::Bitmap, bitmapName, &resource)) {
        // The game always names a bitmap it carries; without one the display stays as it is.
        host::DebugOutput("palette bitmap not found\n");
        return true;
    }
    host::DecodedBitmap bitmap;
    if (host::ReadBmp(resource.data, resource.size, &bitmap) != nullptr) {
        host::DebugOutput("lock resource failed\n");
        return true;
    }
    std::uint8_t table[host::PALETTE_SIZE * 4] = {};
    for (int i = 0; i < bitmap.colourCount; ++i) {
        table[i * 4] = bitmap.colours[i].blue;
        table[i * 4 + 1] = bitmap.colours[i].green;
        table[i * 4 + 2] = bitmap.colours[i].red;
    }
    FlushSystemPalette();
    BuildPalette(table, bitmap.colourCount);
    // A window realizes its palette when it is activated; the headless driver never is, so
    // the palette is realized here at once, and the window realizes it again on activation.
    host::Display::Realize(m_logPalette);
    return true;
}

void CSurface::FlushSystemPalette() {
    host::Display::Flush();
}

void CSurface::BuildPalette(const std::uint8_t* colourTable, int entries) {
    const host::PaletteEntry* system = host::Display::SystemPalette();
    for (int i = 0; i < host::PALETTE_SIZE; ++i) {
        m_logPalette[i] = system[i];
    }
    if (!colourTable) {
        entries = 0;
    }
    for (int i = FIRST_FREE; i <= LAST_FREE; ++i) {
        host::PaletteEntry& e = m_logPalette[i];
        // A short colour table leaves the rest of the free entries black.
        if (i < entries) {
            e.blue = colourTable[i * 4];
            e.green = colourTable[i * 4 + 1];
            e.red = colourTable[i * 4 + 2];
        } else {
            e.red = e.green = e.blue = 0;
        }
        e.flags = host::PC_NOCOLLAPSE;
    }
    m_palette = true;
}

void CSurface::BltFast(int x, int y, CSurface& src, const host::Rect& srcRect, bool useKey) {
    if (host::BltFast(m_surface, x, y, src.m_surface, srcRect, useKey) != host::BLIT_OK) {
        host::FailedSpriteCopy();
    }
}

int CSurface::Blt(const host::Rect& dstRect, CSurface& src, const host::Rect& srcRect,
                  bool useKey) {
    return host::Blt(m_surface, dstRect, src.m_surface, srcRect, useKey, m_primary);
}

void CSurface::MatchingPalette(host::PaletteEntry* out) const {
    const host::PaletteEntry* system = host::Display::SystemPalette();
    const host::PaletteEntry* own = m_surface.AttachedPalette();
    for (int i = 0; i < host::PALETTE_SIZE; ++i) {
        if (!own) {
            out[i] = system[i];
        } else if (own[i].flags & host::PC_EXPLICIT) {
            // An explicit entry names a display entry by its index.
            out[i] = system[own[i].red];
        } else {
            out[i] = own[i];
        }
    }
}

std::uint8_t CSurface::NearestValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue) const {
    if (!m_surface.AttachedPalette()) {
        return host::NearestColour(host::Display::SystemPalette(), red, green, blue);
    }
    host::PaletteEntry palette[host::PALETTE_SIZE];
    MatchingPalette(palette);
    return host::NearestColour(palette, red, green, blue);
}

void CSurface::SetPixelColour(int x, int y, std::uint8_t red, std::uint8_t green,
                              std::uint8_t blue) {
    // Without a device context (no surface, or a lost one) or outside it, nothing is drawn.
    if (!m_created || m_surface.IsLost() || x < 0 || y < 0 || x >= m_surface.Width() ||
        y >= m_surface.Height()) {
        return;
    }
    if (m_surface.AttachedPalette()) {
        m_surface.Row(y)[x] = NearestValue(red, green, blue);
        return;
    }
    PixelMatch& m = m_lastMatch;
    const unsigned generation = host::Display::Generation();
    if (!m.valid || m.generation != generation || m.red != red || m.green != green ||
        m.blue != blue) {
        m = PixelMatch{generation, true, red, green, blue, NearestValue(red, green, blue)};
    }
    m_surface.Row(y)[x] = m.value;
}
