#pragma once

#include "app/COverlayDirector.h"
#include "app/CScreenPresenter.h"
#include "host/video/Geometry.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>

class CMainFrame;
class QPainter;

// The client area under the menu. Each paint shows the frame's picture through the display
// palette: scaled and converted straight into the window system's buffer when it can be
// (CScreenPresenter), otherwise composed into the 8-bit primary surface and shown pixel for
// pixel. The picture fills the area, or the rectangle the view options give (PictureRect),
// black around it; the frame's client area, and so the primary, is that rectangle. Over the
// picture the view draws the overlay COverlayDirector chooses (pause menu, who flies which
// ship, the playback's bar, the net match's marks), never into the picture itself.
class CGameView : public QWidget {
    Q_OBJECT
public:
    explicit CGameView(QWidget* parent = nullptr);

    void SetFrame(CMainFrame* frame) { m_frame = frame; }
    // Off: every paint goes through the primary (the way to compare the two).
    void SetDirectPresentation(bool on) { m_direct = on; }
    // How the last paint was shown: straight into the buffer, or through the primary.
    bool LastPaintWasDirect() const { return m_lastDirect; }
    // A tick's picture. With the refresh rate of the screen (refreshRate, in Hz; 0 for none,
    // -1 for every tick painted, to compare) it is left to the presentation timer, which
    // paints once a refresh period, on a schedule that does not drift, the newest tick's
    // picture when a tick came since the last paint: 100 ticks a second then show as 60
    // evenly spaced pictures on a 60 Hz screen, where painting on ticks would show them 10
    // and 20 ms apart in turn. X without vsync gives no vblank to lock to, so the schedule
    // runs by the clock. A paint that would not go straight into the buffer is never left;
    // without a rate each tick paints at once. ZANBIT_REFRESH_RATE (Hz) stands for the
    // screen's rate (a screen may report none).
    void SetRefreshRate(double refreshRate);
    void PaintTick();
    // The presentation timer's turn (public for tests that run their own clock): paints when a
    // tick came since the last paint and the refresh it waits for is due, and sets the next.
    void PresentDue();
    // When the presentation timer is next due (the view's clock, ns); -1 when it is off.
    qint64 NextPresentNs() const { return m_presentTimer.isActive() ? m_nextPresentNs : -1; }
    // Paints now when the last tick's paint was left.
    void PaintOwed();
    // Ticks whose picture no paint showed (a newer tick came before the paint).
    int TickPaintsLeft() const { return m_ticksLeft; }
    // The clock the pacing reads, in ns (tests give their own; nullptr: the view's own).
    using Clock = qint64 (*)();
    void SetClock(Clock now) { m_now = now; }
    // The view options; the picture's rectangle follows at once (Resized is sent).
    void SetLayout(bool keepAspect, bool wholeMultiples);
    // Where the picture is, in the view's coordinates.
    QRect PictureArea() const;

    // The frame timer runs or stops (the window's): a stopped timer may show the pause menu.
    void SetTicking(bool ticking);
    // A key for the pause menu (Qt::Key_*): true when the menu took it, and then the game must
    // not see it as a key-down.
    bool OverlayKey(int key);
    // Escape paused or resumed: the menu starts again from its first item.
    void ResetOverlayMenu() { m_overlay.ResetMenu(); }
    // What the overlay shows now.
    OverlayModel Overlay() const;
    // Where the last paint drew the playback's bar (empty: it drew none).
    QRect PlaybackBar() const { return m_playbackBar; }

signals:
    // The picture's size changed (the view's, or the options').
    void Resized(int width, int height);
    void LeftButtonPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool PresentDirect(QPainter& painter);
    void ConvertPrimary();
    void FillAround(QPainter& painter, int pictureWidth, int pictureHeight);
    void UpdatePictureRect();
    // The overlay over the picture; true when it drew anything.
    bool DrawOverlay(QPainter& painter);
    // The joystick's turn in the pause menu, which no tick reads while it shows.
    void PollMenuJoystick();
    // A click or drag at x on the playback's bar seeks there; false when not on it.
    bool SeekOnBar(const QPoint& at, bool dragging);

    CMainFrame* m_frame = nullptr;
    // The playback's bar as last drawn (empty: none), and whether a drag on it goes on.
    QRect m_playbackBar;
    bool m_draggingBar = false;
    CScreenPresenter m_presenter;
    bool m_direct = true;
    bool m_lastDirect = false;
    bool m_keepAspect = false;
    bool m_wholeMultiples = false;
    host::Rect m_pictureRect;
    // Which backing store image the last direct paint went to (-1: none).
    qint64 m_bufferKey = -1;
    qint64 Now() const { return m_now ? m_now() : m_paintClock.nsecsElapsed(); }
    void ArmPresentTimer();

    // The refresh period of the screen (0: every tick paints), and when the last paint was.
    qint64 m_refreshNs = 0;
    double m_forcedRate = 0;
    Clock m_now = nullptr;
    QElapsedTimer m_paintClock;
    qint64 m_lastPaintNs = 0;
    bool m_paintOwed = false;
    int m_ticksLeft = 0;
    // The refresh the presentation timer waits for: the one before plus the period.
    QTimer m_presentTimer;
    qint64 m_nextPresentNs = 0;
    // ZANBIT_PAINT_LOG: each paint's time on standard error, for tests/e2e/measure_ticks.py.
    bool m_logPaints = false;
    COverlayDirector m_overlay;
    bool m_ticking = false;
    // The last paint drew the overlay into the buffer: the next one cannot keep its pixels.
    bool m_overlayDrawn = false;
    QTimer m_menuTimer;
    // Kept between paints: allocated again only when the primary surface changes size.
    QImage m_picture;
    std::uint32_t m_colours[256] = {};
};
