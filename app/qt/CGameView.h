#pragma once

#include "app/CScreenPresenter.h"
#include "host/video/Geometry.h"

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <cstdint>

class CMainFrame;
class QPainter;

// The client area under the menu. Each paint shows the frame's picture through the display
// palette: scaled and converted straight into the window system's buffer when it can be
// (CScreenPresenter), otherwise composed into the 8-bit primary surface and shown pixel for
// pixel. The picture fills the area, or the rectangle the view options give (PictureRect),
// black around it; the frame's client area, and so the primary, is that rectangle.
class CGameView : public QWidget {
    Q_OBJECT
public:
    explicit CGameView(QWidget* parent = nullptr);

    void SetFrame(CMainFrame* frame) { m_frame = frame; }
    // Off: every paint goes through the primary (the way to compare the two).
    void SetDirectPresentation(bool on) { m_direct = on; }
    // How the last paint was shown: straight into the buffer, or through the primary.
    bool LastPaintWasDirect() const { return m_lastDirect; }
    // A tick's picture: painted now, unless less than one refresh period of the screen
    // (refreshRate, in Hz; 0 for none) has gone by since the last paint, in which case the
    // screen could not show it yet and the paint is left to the next tick (PaintOwed, when
    // the ticks stop). A paint that would not go straight into the buffer is never left.
    void SetRefreshRate(double refreshRate);
    void PaintTick();
    // Paints now when the last tick's paint was left.
    void PaintOwed();
    // Tick paints left so far.
    int TickPaintsLeft() const { return m_ticksLeft; }
    // The view options; the picture's rectangle follows at once (Resized is sent).
    void SetLayout(bool keepAspect, bool wholeMultiples);
    // Where the picture is, in the view's coordinates.
    QRect PictureArea() const;

signals:
    // The picture's size changed (the view's, or the options').
    void Resized(int width, int height);
    void LeftButtonPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool PresentDirect(QPainter& painter);
    void ConvertPrimary();
    void FillAround(QPainter& painter, int pictureWidth, int pictureHeight);
    void UpdatePictureRect();

    CMainFrame* m_frame = nullptr;
    CScreenPresenter m_presenter;
    bool m_direct = true;
    bool m_lastDirect = false;
    bool m_keepAspect = false;
    bool m_wholeMultiples = false;
    host::Rect m_pictureRect;
    // Which backing store image the last direct paint went to (-1: none).
    qint64 m_bufferKey = -1;
    // The refresh period of the screen (0: every tick paints), and when the last paint was.
    qint64 m_refreshNs = 0;
    QElapsedTimer m_paintClock;
    qint64 m_lastPaintNs = 0;
    bool m_paintOwed = false;
    int m_ticksLeft = 0;
    // Kept between paints: allocated again only when the primary surface changes size.
    QImage m_picture;
    std::uint32_t m_colours[256] = {};
};
