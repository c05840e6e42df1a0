#pragma once

#include "app/CScreenPresenter.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

class CMainFrame;
class QPainter;

// The client area under the menu. Each paint shows the frame's picture through the display
// palette: scaled and converted straight into the window system's buffer when it can be
// (CScreenPresenter), otherwise composed into the 8-bit primary surface, which is as large as
// the client area, and shown pixel for pixel.
class CGameView : public QWidget {
    Q_OBJECT
public:
    explicit CGameView(QWidget* parent = nullptr);

    void SetFrame(CMainFrame* frame) { m_frame = frame; }
    // Off: every paint goes through the primary (the way to compare the two).
    void SetDirectPresentation(bool on) { m_direct = on; }
    // How the last paint was shown: straight into the buffer, or through the primary.
    bool LastPaintWasDirect() const { return m_lastDirect; }

signals:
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

    CMainFrame* m_frame = nullptr;
    CScreenPresenter m_presenter;
    bool m_direct = true;
    bool m_lastDirect = false;
    // Kept between paints: allocated again only when the primary surface changes size.
    QImage m_picture;
    std::uint32_t m_colours[256] = {};
};
