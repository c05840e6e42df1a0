#include "app/qt/CGameView.h"

#include "app/CMainFrame.h"
#include "host/video/Display.h"

#include <QMouseEvent>
#include <QPainter>

CGameView::CGameView(QWidget* parent) : QWidget(parent) {
    // Every paint covers the whole area, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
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

void CGameView::paintEvent(QPaintEvent*) {
    if (m_frame) {
        m_frame->OnPaint();
    }
    ConvertPrimary();
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
    // Whatever the primary does not cover (a size change on its way) stays black.
    if (m_picture.width() < width()) {
        painter.fillRect(m_picture.width(), 0, width() - m_picture.width(), height(), Qt::black);
    }
    if (m_picture.height() < height()) {
        painter.fillRect(0, m_picture.height(), width(), height() - m_picture.height(), Qt::black);
    }
}

void CGameView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit Resized(width(), height());
}

void CGameView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit LeftButtonPressed();
    }
    QWidget::mousePressEvent(event);
}
