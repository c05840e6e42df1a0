/*
 * Paints a frame straight from its source surfaces into a 32-bit buffer, or falls back to painting
 * on the primary. PlanDirect decides for both Present and Skip whether the direct way is possible,
 * and both then store the paint through Keep so that ComposePrimary can replay it. Two slots let
 * one hold what the buffer shows while the other holds a newer, skipped paint. After Present
 * returns false, ComposePrimary has to run before the primary is shown, because direct paints
 * leave it behind.
 */
#include "app/CScreenPresenter.h"

#include "host/video/Blit.h"
#include "host/video/Display.h"

#include <algorithm>
#include <cstring>

// Fills 256 entries, so the caller's array must hold that many. Red 0x12, green 0x34 and blue 0x56
// give 0xff123456.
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
    // No copies at all also ends here, so an empty paint never counts as covering.
    if (count != 2) {
        return false;
    }
    // Two pictures side by side, each as high as the primary, meeting or overlapping.
    const host::Rect& a = shown[0];
    const host::Rect& b = shown[1];
    const bool fullHeight = a.top <= 0 && b.top <= 0 && a.bottom >= height && b.bottom >= height;
    // Tested both ways round, as either copy may be the left one. On a primary 600 wide, 0-300 and
    // 300-600 meet at 300 and cover it; 0-299 and 300-600 leave a gap.
    const bool joined = a.right >= b.left && b.right >= a.left;
    return fullHeight && joined && std::min(a.left, b.left) <= 0 &&
           std::max(a.right, b.right) >= width;
}

int CScreenPresenter::PlanDirect(CMainFrame& frame, PaintCopy* made, host::Rect* shown) {
    const host::PixelSurface* primary = frame.Display().Surface();
    if (!primary || !primary->IsCreated() || primary->IsLost()) {
        return -1;
    }
    PaintCopy copies[MAX_PAINT_COPIES];
    const int count = frame.PaintCopies(copies);
    // A copy that fails draws nothing, and the copies that succeed must then cover the
    // whole primary by themselves.
    int madeCount = 0;
    for (int i = 0; i < count; ++i) {
        const host::PixelSurface* source = copies[i].source->Surface();
        // A copy that reads the primary depends on what earlier paints left there, which direct
        // paints do not keep current.
        if (source == primary) {
            return -1;
        }
        host::Rect visible;
        if (source && host::PlanBlt(*primary, copies[i].dstRect, *source, copies[i].srcRect, true,
                                    &visible) == host::BLIT_OK) {
            // Both arrays advance together, so shown[i] is always the visible part of made[i].
            // They may be partly filled even when the result is -1.
            shown[madeCount] = visible;
            made[madeCount++] = copies[i];
        }
    }
    if (!CoversWhole(shown, madeCount, primary->Width(), primary->Height())) {
        return -1; // the old picture stays where nothing is drawn
    }
    return madeCount;
}

bool CScreenPresenter::Present(CMainFrame& frame, const host::RgbTarget& target, bool targetKept) {
    // Read before the flag is cleared: each early return below then leaves it false, and the next
    // Present rewrites the whole buffer.
    const bool kept = targetKept && m_shownKept;
    m_shownKept = false;
    const host::PixelSurface* primary = frame.Display().Surface();
    if (!primary || target.width != primary->Width() || target.height != primary->Height()) {
        return false;
    }
    PaintCopy made[MAX_PAINT_COPIES];
    host::Rect shown[MAX_PAINT_COPIES];
    const int madeCount = PlanDirect(frame, made, shown);
    if (madeCount < 0) {
        return false;
    }
    // Must come before ShownSinceLast, which compares m_colours with the colours last shown.
    DisplayColours(m_colours);
    KeptPaint& last = m_paints[m_shownPaint];
    const bool since =
        kept && ShownSinceLast(last, made, shown, madeCount, target, primary->Serial());
    for (int i = 0; i < madeCount; ++i) {
        host::BltToRgb(target, made[i].dstRect, *made[i].source->Surface(), made[i].srcRect,
                       m_colours, since ? &last.sources[i] : nullptr);
    }
    // Only after the copying: last.sources is what the new pixels are compared with, and Keep
    // overwrites it.
    Keep(last, made, madeCount, primary->Serial());
    // This paint replaces any skipped one still owed to the primary.
    m_owedPaint = m_shownPaint;
    m_owed = true;
    if (targetKept) {
        m_shownKept = true;
        m_shownTarget = target;
        std::memcpy(m_shownColours, m_colours, sizeof m_colours);
    }
    return true;
}

bool CScreenPresenter::Skip(CMainFrame& frame) {
    PaintCopy made[MAX_PAINT_COPIES];
    host::Rect shown[MAX_PAINT_COPIES];
    const int madeCount = PlanDirect(frame, made, shown);
    if (madeCount < 0) {
        return false;
    }
    // The kept buffer's paint stays as it is, for the next Present to compare with.
    if (m_owedPaint == m_shownPaint) {
        // The first skip after a shown paint moves to the other slot; later skips reuse it. With
        // slot 0 shown, every skip writes slot 1 until the next Present makes slot 0 the owed one
        // again.
        m_owedPaint = 1 - m_shownPaint;
    }
    Keep(m_paints[m_owedPaint], made, madeCount, frame.Display().Surface()->Serial());
    m_owed = true;
    return true;
}

bool CScreenPresenter::ShownSinceLast(const KeptPaint& last, const PaintCopy* copies,
                                      const host::Rect* shown, int count,
                                      const host::RgbTarget& target, std::uint64_t primarySerial) {
    // m_shownTarget and m_shownColours mean something only while m_shownKept was set, which
    // Present checks before calling.
    if (last.serial != primarySerial || last.count != count ||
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
        // The comparisons are strict, so pictures that only share an edge, such as 0-300 and
        // 300-600, do not count as overlapping.
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const host::PixelSurface& source = *copies[i].source->Surface();
        const host::PixelSurface& before = last.sources[i];
        const host::Rect& from = copies[i].srcRect;
        const host::Rect& to = copies[i].dstRect;
        // Only the geometry and identity of the copies are compared here; changed pixels are left
        // to BltToRgb, which gets the earlier source to compare with.
        if (copies[i].source != last.from[i] || source.Width() != before.Width() ||
            source.Height() != before.Height() || from.left != last.src[i].left ||
            from.top != last.src[i].top || from.right != last.src[i].right ||
            from.bottom != last.src[i].bottom || to.left != last.dst[i].left ||
            to.top != last.dst[i].top || to.right != last.dst[i].right ||
            to.bottom != last.dst[i].bottom) {
            return false;
        }
    }
    return true;
}

void CScreenPresenter::Keep(KeptPaint& paint, const PaintCopy* copies, int count,
                            std::uint64_t primarySerial) {
    for (int i = 0; i < count; ++i) {
        const host::PixelSurface& source = *copies[i].source->Surface();
        host::PixelSurface& kept = paint.sources[i];
        // Allocated again only when the sources change size (the title's picture, then the
        // playfields).
        if (kept.Width() != source.Width() || kept.Height() != source.Height()) {
            kept.Create(source.Width(), source.Height());
        }
        // Copies width times height bytes in one block: one byte a pixel, rows without padding.
        std::memcpy(kept.Pixels(), source.Pixels(),
                    static_cast<std::size_t>(source.Width()) *
                        static_cast<std::size_t>(source.Height()));
        paint.from[i] = copies[i].source;
        paint.dst[i] = copies[i].dstRect;
        paint.src[i] = copies[i].srcRect;
    }
    paint.count = count;
    paint.serial = primarySerial;
}

void CScreenPresenter::ComposePrimary(CMainFrame& frame) {
    host::PixelSurface* primary = frame.Display().Surface();
    // A primary made since (the window changed size) starts empty, as it would have anyway.
    const KeptPaint& owed = m_paints[m_owedPaint];
    // The serial tells whether this is still the primary the paint was planned for; a paint owed
    // to an earlier one is dropped.
    if (m_owed && primary && primary->Serial() == owed.serial) {
        for (int i = 0; i < owed.count; ++i) {
            host::Blt(*primary, owed.dst[i], owed.sources[i], owed.src[i], false, true);
        }
    }
    m_owed = false;
    // The caller now shows the primary instead, so the buffer can no longer be assumed to hold the
    // last direct paint.
    m_shownKept = false;
    // Comes last, so that where one of its copies fails, the owed paint is what remains visible.
    frame.OnPaint();
}
