#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>

class CMainFrame;

// The client area under the menu. Each paint lets the frame compose its picture into the
// 8-bit primary surface, then shows that surface through the display palette, pixel for pixel
// (the primary is as large as the client area).
class CGameView : public QWidget {
    Q_OBJECT
public:
    explicit CGameView(QWidget* parent = nullptr);

    void SetFrame(CMainFrame* frame) { m_frame = frame; }
    // The picture last shown, as RGB.
    const QImage& Picture() const { return m_picture; }

signals:
    void Resized(int width, int height);
    void LeftButtonPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ConvertPrimary();

    CMainFrame* m_frame = nullptr;
    // Kept between paints: allocated again only when the primary surface changes size.
    QImage m_picture;
    std::uint32_t m_colours[256] = {};
};
