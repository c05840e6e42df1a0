#pragma once

#include "app/CMainFrame.h"
#include "host/video/Geometry.h"
#include "host/video/PixelSurface.h"
#include "host/video/RgbTarget.h"

#include <cstdint>

// Shows the frame's paints in the window system's own 32-bit buffer. A paint whose copies
// succeed and cover the whole primary does not depend on what the primary held before, so it
// is scaled and converted from the sources straight into the buffer, in one pass, and the
// primary is left as it was. Any other paint (a copy that fails, as when the title picture is
// missing, keeps the old picture where it would have drawn) needs the primary as the paints
// before it left it: ComposePrimary brings it up to date from the last direct paint, whose
// sources are kept for that, and then lets the frame paint onto it as always.
class CScreenPresenter {
public:
    // Shows this paint in target, which stands for a surface as large as the primary. False
    // when it cannot be shown so (nothing is written): the caller shows the primary after
    // ComposePrimary. targetKept: the target is the buffer of the last call, and nothing but
    // these calls has written into it since (the window's own backing store); the pixels
    // whose sources have not changed since that call are then left as they are.
    bool Present(CMainFrame& frame, const host::RgbTarget& target, bool targetKept = false);
    // This paint not shown, as the screen could not show it yet: true when Present would have
    // shown it (nothing else then differs from having shown it: a later ComposePrimary starts
    // from this paint, a later Present into the kept target writes what changed since the last
    // paint shown there). False, with nothing done, when it must be painted.
    bool Skip(CMainFrame& frame);
    // The frame's paint onto the primary, the primary holding what the earlier paints left.
    void ComposePrimary(CMainFrame& frame);
    // The display palette as 0xffRRGGBB, as the window shows it now.
    static void DisplayColours(std::uint32_t* colours);

private:
    // A paint made straight from its sources: its copies, with copies of their sources as they
    // were, and which primary it was meant for.
    struct KeptPaint {
        std::uint64_t serial = 0;
        int count = 0;
        host::Rect dst[MAX_PAINT_COPIES];
        host::Rect src[MAX_PAINT_COPIES];
        host::PixelSurface sources[MAX_PAINT_COPIES];
        const CSurface* from[MAX_PAINT_COPIES] = {};
    };

    // The copies of this paint that succeed, when they cover the whole primary (then a paint
    // straight from the sources is the paint onto the primary); -1 otherwise.
    int PlanDirect(CMainFrame& frame, PaintCopy* made, host::Rect* shown);
    static void Keep(KeptPaint& paint, const PaintCopy* copies, int count,
                     std::uint64_t primarySerial);
    // Whether this paint's copies are the last shown paint's, into the same buffer with the
    // same colours: the buffer then holds them as made from that paint's sources.
    bool ShownSinceLast(const KeptPaint& last, const PaintCopy* copies, const host::Rect* shown,
                        int count, const host::RgbTarget& target, std::uint64_t primarySerial);
    static bool CoversWhole(const host::Rect* shown, int count, int width, int height);

    // m_paints[m_owedPaint]: the last paint made straight from its sources (shown or skipped),
    // not yet on the primary when m_owed. m_paints[m_shownPaint]: the last one shown in the
    // kept buffer. The same one unless paints were skipped since.
    KeptPaint m_paints[2];
    int m_owedPaint = 0;
    int m_shownPaint = 0;
    bool m_owed = false;
    std::uint32_t m_colours[256] = {};
    // The buffer the last direct paint went to, when the caller keeps it, and its colours.
    bool m_shownKept = false;
    host::RgbTarget m_shownTarget;
    std::uint32_t m_shownColours[256] = {};
};
