#include "app/CScreenPresenter.h"

#include "host/video/Blit.h"
#include "host/video/Display.h"

#include <algorithm>
#include <cstring>

void CScreenPresenter::DisplayColours(std::uint32_t* colours) {
    const host::PaletteEntry* palette = host::Display::SystemPalette();
    for (int i = 0; i < 256; ++i) {
        colours[i] = 0xff000000u | (static_cast<std::uint32_t>(palette[i].red) << 16) |
                     (static_cast<std::uint32_t>(palette[i].green) << 8) | palette[i].blue;
    }
}

bool CScreenPresenter::CoversWhole(const host::Rect* shown, int count, int width, int height) {
    for (int i = 0; i < count; ++i) {
        if (shown[i].left <= 0 && shown[i].top <= 0 && shown[i].right >= width &&
            shown[i].bottom >= height) {
            return true;
        }
    }
    if (count != 2) {
        return false;
    }
    // Two pictures side by side, each as high as the primary, meeting or overlapping.
    const host::Rect& a = shown[0];
    const host::Rect& b = shown[1];
    const bool fullHeight = a.top <= 0 && b.top <= 0 && a.bottom >= height && b.bottom >= height;
    const bool joined = a.right >= b.left && b.right >= a.left;
    return fullHeight && joined && std::min(a.left, b.left) <= 0 &&
           std::max(a.right, b.right) >= width;
}

bool CScreenPresenter::Present(CMainFrame& frame, const host::RgbTarget& target, bool targetKept) {
    const bool kept = targetKept && m_shownKept;
    m_shownKept = false;
    const host::PixelSurface* primary = frame.Display().Surface();
    if (!primary || !primary->IsCreated() || primary->IsLost() ||
        target.width != primary->Width() || target.height != primary->Height()) {
        return false;
    }
    PaintCopy copies[MAX_PAINT_COPIES];
    const int count = frame.PaintCopies(copies);
    // A copy that fails draws nothing, and the copies that succeed must then cover the
    // whole primary by themselves.
    host::Rect shown[MAX_PAINT_COPIES];
    bool drawn[MAX_PAINT_COPIES] = {};
    int drawnCount = 0;
    for (int i = 0; i < count; ++i) {
        const host::PixelSurface* source = copies[i].source->Surface();
        if (source == primary) {
            return false;
        }
        host::Rect visible;
        if (source && host::PlanBlt(*primary, copies[i].dstRect, *source, copies[i].srcRect, true,
                                    &visible) == host::BLIT_OK) {
            drawn[i] = true;
            shown[drawnCount++] = visible;
        }
    }
    if (!CoversWhole(shown, drawnCount, primary->Width(), primary->Height())) {
        return false; // the old picture stays where nothing is drawn
    }
    DisplayColours(m_colours);
    PaintCopy made[MAX_PAINT_COPIES];
    int madeCount = 0;
    for (int i = 0; i < count; ++i) {
        if (drawn[i]) {
            made[madeCount++] = copies[i];
        }
    }
    const bool since = kept && ShownSinceLast(made, shown, madeCount, target, primary->Serial());
    for (int i = 0; i < madeCount; ++i) {
        host::BltToRgb(target, made[i].dstRect, *made[i].source->Surface(), made[i].srcRect,
                       m_colours, since ? &m_owedSources[i] : nullptr);
    }
    KeepSources(made, madeCount, primary->Serial());
    if (targetKept) {
        m_shownKept = true;
        m_shownTarget = target;
        std::memcpy(m_shownColours, m_colours, sizeof m_colours);
    }
    return true;
}

bool CScreenPresenter::ShownSinceLast(const PaintCopy* copies, const host::Rect* shown, int count,
                                      const host::RgbTarget& target, std::uint64_t primarySerial) {
    if (!m_owed || m_owedSerial != primarySerial || m_owedCount != count ||
        target.pixels != m_shownTarget.pixels || target.stride != m_shownTarget.stride ||
        target.width != m_shownTarget.width || target.height != m_shownTarget.height ||
        target.zoom != m_shownTarget.zoom ||
        std::memcmp(m_colours, m_shownColours, sizeof m_colours) != 0) {
        return false;
    }
    // Overlapping copies: pixels left alone in the later one could show the earlier one's new
    // pixels.
    if (count == 2 && shown[0].left < shown[1].right && shown[1].left < shown[0].right &&
        shown[0].top < shown[1].bottom && shown[1].top < shown[0].bottom) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const host::PixelSurface& source = *copies[i].source->Surface();
        const host::PixelSurface& before = m_owedSources[i];
        const host::Rect& from = copies[i].srcRect;
        if (copies[i].source != m_owedFrom[i] || source.Width() != before.Width() ||
            source.Height() != before.Height() || from.left != m_owedSrc[i].left ||
            from.top != m_owedSrc[i].top || from.right != m_owedSrc[i].right ||
            from.bottom != m_owedSrc[i].bottom || copies[i].dstRect.left != m_owedDst[i].left ||
            copies[i].dstRect.top != m_owedDst[i].top ||
            copies[i].dstRect.right != m_owedDst[i].right ||
            copies[i].dstRect.bottom != m_owedDst[i].bottom) {
            return false;
        }
    }
    return true;
}

void CScreenPresenter::KeepSources(const PaintCopy* copies, int count,
                                   std::uint64_t primarySerial) {
    for (int i = 0; i < count; ++i) {
        const host::PixelSurface& source = *copies[i].source->Surface();
        host::PixelSurface& kept = m_owedSources[i];
        // Allocated again only when the sources change size (the title's picture, then the
        // playfields).
        if (kept.Width() != source.Width() || kept.Height() != source.Height()) {
            kept.Create(source.Width(), source.Height());
        }
        std::memcpy(kept.Pixels(), source.Pixels(),
                    static_cast<std::size_t>(source.Width()) *
                        static_cast<std::size_t>(source.Height()));
        m_owedFrom[i] = copies[i].source;
        m_owedDst[i] = copies[i].dstRect;
        m_owedSrc[i] = copies[i].srcRect;
    }
    m_owedCount = count;
    m_owedSerial = primarySerial;
    m_owed = true;
}

void CScreenPresenter::ComposePrimary(CMainFrame& frame) {
    host::PixelSurface* primary = frame.Display().Surface();
    // A primary made since (the window changed size) starts empty, as it would have anyway.
    if (m_owed && primary && primary->Serial() == m_owedSerial) {
        for (int i = 0; i < m_owedCount; ++i) {
            host::Blt(*primary, m_owedDst[i], m_owedSources[i], m_owedSrc[i], false, true);
        }
    }
    m_owed = false;
    m_shownKept = false;
    frame.OnPaint();
}
