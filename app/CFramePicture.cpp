#include "app/CFramePicture.h"

#include "host/video/Display.h"
#include "platform/GameIds.h"
#include "title/CTitleScreen.h"

namespace {

// What the window shows of the title picture and of each playfield. The copies scale these
// onto the client area; the last column and row of each source are left out.
const host::Rect TITLE_SOURCE = {0, 0, 439, 319};
const host::Rect PLAYFIELD_SOURCE = {0, 0, 239, 319};

} // namespace

void CFramePicture::Create(int clientWidth, int clientHeight) {
    SplitClientRect(clientWidth, clientHeight);
    m_display.CreatePrimary(clientWidth, clientHeight);
    m_display.LoadPalette(PALETTE_RESOURCE);
    for (CSurface& playfield : m_playfields) {
        playfield.CreateOffscreen(PLAYFIELD_WIDTH, PLAYFIELD_HEIGHT, true);
        playfield.Clear();
    }
}

void CFramePicture::Resize(int clientWidth, int clientHeight) {
    SplitClientRect(clientWidth, clientHeight);
    m_display.ResizePrimary(clientWidth, clientHeight);
}

int CFramePicture::PaintCopies(PaintCopy (&copies)[MAX_PAINT_COPIES], bool titleShows) {
    if (!m_display.m_created) {
        return 0;
    }
    if (titleShows) {
        CSurface* picture = m_title->GetPictureSurface();
        if (!picture) {
            return 0;
        }
        copies[0] = {m_clientRect, picture, TITLE_SOURCE};
        return 1;
    }
    copies[0] = {m_leftRect, &m_playfields[0], PLAYFIELD_SOURCE};
    copies[1] = {m_rightRect, &m_playfields[1], PLAYFIELD_SOURCE};
    return 2;
}

void CFramePicture::Paint(bool titleShows) {
    PaintCopy copies[MAX_PAINT_COPIES];
    const int count = PaintCopies(copies, titleShows);
    // Copy results do not matter here: a picture that cannot be shown now is shown next tick.
    for (int i = 0; i < count; ++i) {
        m_display.Blt(copies[i].dstRect, *copies[i].source, copies[i].srcRect, false);
    }
}

void CFramePicture::RealizePalette() {
    if (m_display.m_palette) {
        host::Display::Realize(m_display.m_logPalette);
    }
}

void CFramePicture::SplitClientRect(int clientWidth, int clientHeight) {
    m_clientRect = {0, 0, clientWidth, clientHeight};
    m_leftRect = m_clientRect;
    m_rightRect = m_clientRect;
    const int middle = m_clientRect.left + (m_clientRect.right - m_clientRect.left) / 2;
    m_leftRect.right = middle;
    m_rightRect.left = middle;
}
