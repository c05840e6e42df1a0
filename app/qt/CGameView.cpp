#include "app/qt/CGameView.h"

#include "app/CMainFrame.h"
#include "app/PictureRect.h"
#include "host/video/Display.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>

CGameView::CGameView(QWidget* parent) : QWidget(parent) {
    // Every paint covers the whole area, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    m_direct = !qEnvironmentVariableIsSet("ZANBIT_PRESENT_THROUGH_PRIMARY");
    m_paintClock.start();
    m_forcedRate = qEnvironmentVariable("ZANBIT_REFRESH_RATE").toDouble();
    m_logPaints = qEnvironmentVariableIsSet("ZANBIT_PAINT_LOG");
    m_presentTimer.setTimerType(Qt::PreciseTimer);
    m_presentTimer.setSingleShot(true);
    connect(&m_presentTimer, &QTimer::timeout, this, &CGameView::PresentDue);
}

void CGameView::SetRefreshRate(double refreshRate) {
    if (refreshRate >= 0 && m_forcedRate > 0) {
        refreshRate = m_forcedRate;
    }
    // Rates a screen does not have leave every tick painted.
    const qint64 period =
        refreshRate >= 1 && refreshRate <= 1000 ? static_cast<qint64>(1e9 / refreshRate) : 0;
    if (period != m_refreshNs) {
        m_refreshNs = period;
        m_presentTimer.stop();
    }
}

void CGameView::PaintTick() {
    // The picture of this tick goes into the buffer at the next refresh; the game itself ticks
    // on as always. Skip leaves the presenter as if it had been shown.
    if (m_refreshNs > 0 && m_frame && m_direct && isVisible() && m_presenter.Skip(*m_frame)) {
        m_ticksLeft += m_paintOwed;
        m_paintOwed = true;
        if (!m_presentTimer.isActive()) {
            // The first tick after a pause waits at most until a period after the last paint.
            const qint64 now = Now();
            m_nextPresentNs = std::max(now, m_lastPaintNs + m_refreshNs);
            if (m_nextPresentNs == now) {
                PresentDue();
            } else {
                ArmPresentTimer();
            }
        }
        return;
    }
    repaint();
}

void CGameView::PresentDue() {
    const qint64 now = Now();
    if (m_refreshNs <= 0) {
        return;
    }
    if (now < m_nextPresentNs) {
        ArmPresentTimer(); // woken before the refresh it waits for
        return;
    }
    if (!m_paintOwed) {
        m_presentTimer.stop(); // no tick since the last paint: the ticks stopped, so does this
        return;
    }
    repaint();
    // Steady intervals: the next refresh follows from this one, not from when the paint ran.
    // A whole period late (the machine stalled) starts the schedule again rather than
    // painting the refreshes it missed in a burst.
    m_nextPresentNs += m_refreshNs;
    if (m_nextPresentNs <= now) {
        m_nextPresentNs = now + m_refreshNs;
    }
    ArmPresentTimer();
}

void CGameView::ArmPresentTimer() {
    // Qt's timers count whole milliseconds: rounding up wakes no sooner than the refresh.
    const qint64 wait = m_nextPresentNs - Now();
    m_presentTimer.start(static_cast<int>(std::max<qint64>(0, (wait + 999'999) / 1'000'000)));
}

void CGameView::PaintOwed() {
    if (m_paintOwed) {
        repaint();
    }
}

void CGameView::ConvertPrimary() {
    const host::PixelSurface* primary = m_frame ? m_frame->Display().Surface() : nullptr;
    if (!primary || !primary->IsCreated()) {
        return;
    }
    const int width = primary->Width();
    const int height = primary->Height();
    if (m_picture.width() != width || m_picture.height() != height) {
        m_picture = QImage(width, height, QImage::Format_RGB32);
    }
    const host::PaletteEntry* palette = host::Display::SystemPalette();
    for (int i = 0; i < 256; ++i) {
        m_colours[i] = qRgb(palette[i].red, palette[i].green, palette[i].blue);
    }
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* source = primary->Row(y);
        auto* target = reinterpret_cast<QRgb*>(m_picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            target[x] = m_colours[source[x]];
        }
    }
}

bool CGameView::PresentDirect(QPainter& painter) {
    const host::PixelSurface* primary = m_frame->Display().Surface();
    QPaintEngine* engine = painter.paintEngine();
    if (!primary || !engine || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image) {
        return false;
    }
    // The buffer painted into: the window's backing store (or the image a render goes to).
    auto* image = static_cast<QImage*>(engine->paintDevice());
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    // Only a whole number of buffer pixels per window pixel, at a whole pixel offset: what
    // drawing the primary would give is then each pixel repeated, nothing in between.
    const QTransform transform = painter.deviceTransform();
    const double zoom = transform.m11();
    if (transform.type() > QTransform::TxScale || zoom != transform.m22() || zoom < 1 || zoom > 8 ||
        zoom != std::floor(zoom) || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy())) {
        return false;
    }
    const int z = static_cast<int>(zoom);
    const int left = static_cast<int>(transform.dx()) + m_pictureRect.left * z;
    const int top = static_cast<int>(transform.dy()) + m_pictureRect.top * z;
    if (left < 0 || top < 0 || left + primary->Width() * z > image->width() ||
        top + primary->Height() * z > image->height()) {
        return false;
    }
    host::RgbTarget target;
    target.stride = image->bytesPerLine() / static_cast<int>(sizeof(std::uint32_t));
    target.pixels = reinterpret_cast<std::uint32_t*>(image->bits()) + top * target.stride + left;
    target.width = primary->Width();
    target.height = primary->Height();
    target.zoom = z;
    // The window's own backing store keeps what the last paint put there, as long as it is
    // the same image: only a window with an alpha channel has it cleared before each paint
    // (its image may be premultiplied ARGB without one).
    QBackingStore* store = backingStore();
    const QWindow* handle = window()->windowHandle();
    const bool backing =
        store && store->paintDevice() == image && handle && !handle->format().hasAlpha();
    const qint64 key = image->cacheKey() >> 32;
    const bool kept = backing && key == m_bufferKey;
    m_bufferKey = backing ? key : -1;
    return m_presenter.Present(*m_frame, target, kept);
}

void CGameView::FillAround(QPainter& painter, int pictureWidth, int pictureHeight) {
    // Whatever the picture does not cover (the bands the view options leave, a size change on
    // its way) stays black.
    const int left = m_pictureRect.left;
    const int top = m_pictureRect.top;
    const int right = left + pictureWidth;
    const int bottom = top + pictureHeight;
    if (top > 0) {
        painter.fillRect(0, 0, width(), top, Qt::black);
    }
    if (bottom < height()) {
        painter.fillRect(0, bottom, width(), height() - bottom, Qt::black);
    }
    if (left > 0) {
        painter.fillRect(0, top, left, pictureHeight, Qt::black);
    }
    if (right < width()) {
        painter.fillRect(right, top, width() - right, pictureHeight, Qt::black);
    }
}

void CGameView::paintEvent(QPaintEvent*) {
    m_lastPaintNs = Now();
    m_paintOwed = false;
    if (m_logPaints) {
        std::fprintf(stderr, "paint %lld\n", static_cast<long long>(m_lastPaintNs));
    }
    QPainter painter(this);
    m_lastDirect = m_frame && m_direct && PresentDirect(painter);
    if (m_lastDirect) {
        const host::PixelSurface* primary = m_frame->Display().Surface();
        FillAround(painter, primary->Width(), primary->Height());
        return;
    }
    if (m_frame) {
        m_presenter.ComposePrimary(*m_frame);
    }
    ConvertPrimary();
    painter.drawImage(m_pictureRect.left, m_pictureRect.top, m_picture);
    FillAround(painter, m_picture.width(), m_picture.height());
}

void CGameView::SetLayout(bool keepAspect, bool wholeMultiples) {
    m_keepAspect = keepAspect;
    m_wholeMultiples = wholeMultiples;
    UpdatePictureRect();
    update();
}

QRect CGameView::PictureArea() const {
    return QRect(m_pictureRect.left, m_pictureRect.top, m_pictureRect.right - m_pictureRect.left,
                 m_pictureRect.bottom - m_pictureRect.top);
}

void CGameView::UpdatePictureRect() {
    const host::Rect rect = PictureRect(width(), height(), m_keepAspect, m_wholeMultiples);
    const bool resized = rect.right - rect.left != m_pictureRect.right - m_pictureRect.left ||
                         rect.bottom - rect.top != m_pictureRect.bottom - m_pictureRect.top;
    m_pictureRect = rect;
    if (resized) {
        emit Resized(rect.right - rect.left, rect.bottom - rect.top);
    }
}

void CGameView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdatePictureRect();
}

void CGameView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit LeftButtonPressed();
    }
    QWidget::mousePressEvent(event);
}
