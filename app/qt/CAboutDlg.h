#pragma once

#include "app/qt/CGameDialog.h"

#include <QImage>

// Dialog 100: the about box with the logo picture and the credits.
class CAboutDlg : public CGameDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // A bitmap resource as a picture; null when there is none or it cannot be read.
    static QImage BitmapResource(int bitmapId);
};
