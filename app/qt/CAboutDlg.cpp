#include "app/qt/CAboutDlg.h"

#include "host/bmp/BmpReader.h"
#include "host/resources/ResourceTable.h"
#include "platform/GameIds.h"

#include <QLabel>
#include <QPixmap>

namespace {

// The resources hold no icon 128, so the icon control at the top stays empty.
constexpr int ABOUT_ICON = 128;

// The makers' line goes under the title; the four role lines stand beside the logo, each
// role with the team that filled it.
const char* const CREDIT_ROLES[] = {
    QT_TRANSLATE_NOOP("CAboutDlg", "企画･ﾌﾟﾛｸﾞﾗﾑ"), QT_TRANSLATE_NOOP("CAboutDlg", "企画･ｻｳﾝﾄﾞ"),
    QT_TRANSLATE_NOOP("CAboutDlg", "ｸﾞﾗﾌｨｯｸ"), QT_TRANSLATE_NOOP("CAboutDlg", "ｱﾄﾞﾊﾞｲｽ")};

// A static text that shows its whole line even where the font is wider than the rectangle.
void FitToText(QLabel* label) {
    label->setWordWrap(false);
    const int width = label->sizeHint().width();
    if (width > label->width()) {
        label->resize(width, label->height());
    }
}

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CGameDialog(195, 119, tr("Zanbitについて"), parent) {
    AddIcon(ABOUT_ICON, 20, 10, 20, 20);
    AddText(QStringLiteral("Zanbit"), 70, 15, 60, 8);

    // A picture control takes the size of its bitmap.
    auto* logo = new QLabel(this);
    const QRect logoRect = UnitsToPixels(15, 40, 69, 37);
    const QImage picture = BitmapResource(BITMAP_ABOUT);
    if (!picture.isNull()) {
        logo->setPixmap(QPixmap::fromImage(picture));
        logo->setGeometry(logoRect.x(), logoRect.y(), picture.width(), picture.height());
    } else {
        logo->setGeometry(logoRect);
    }

    FitToText(AddText(tr("© 2026 the Zanbit for Linux team"), 55, 27, 135, 8));
    int y = 41;
    for (const char* role : CREDIT_ROLES) {
        FitToText(AddText(tr(role), 105, y, 45, 8));
        QLabel* name = AddText(QStringLiteral("the team"), 150, y, 40, 8);
        name->setAlignment(Qt::AlignRight | Qt::AlignTop);
        y += 9;
    }
    AddButton(1, QStringLiteral("OK"), 65, 100, 55, 14, true);
}

QImage CAboutDlg::BitmapResource(int bitmapId) {
    host::ResourceData resource;
    if (!host::FindResource(host::ResourceType::Bitmap, bitmapId, &resource)) {
        return QImage();
    }
    host::DecodedBitmap bitmap;
    if (host::ReadBmp(resource.data, resource.size, &bitmap) != nullptr) {
        return QImage();
    }
    QImage image(bitmap.width, bitmap.height, QImage::Format_RGB32);
    for (int y = 0; y < bitmap.height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.width; ++x) {
            const host::BitmapColour& colour = bitmap.colours[bitmap.At(x, y)];
            row[x] = qRgb(colour.red, colour.green, colour.blue);
        }
    }
    return image;
}
