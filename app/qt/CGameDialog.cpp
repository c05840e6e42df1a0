#include "app/qt/CGameDialog.h"

#include "host/resources/ResourceTable.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>

namespace {

const char* const REQUESTED_FONT = "ＭＳ Ｐゴシック";

// a * b / c rounded to the nearest integer, as dialog units are converted.
int MulDiv(int a, int b, int c) {
    const long long product = static_cast<long long>(a) * b;
    return static_cast<int>((product * 2 + c) / (2LL * c));
}

} // namespace

CGameDialog::CGameDialog(int widthUnits, int heightUnits, const QString& title, QWidget* parent)
    : QDialog(parent) {
    // A caption with a close button only, as dialogs have on every desktop.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(title);
    setFont(DialogFont());
    const QFontMetrics metrics(font());
    // The average width of the Latin letters, as the dialog manager measures its font.
    const int alphabetWidth =
        metrics.horizontalAdvance("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    m_baseUnitX = (alphabetWidth / 26 + 1) / 2;
    m_baseUnitY = metrics.height();
    if (m_baseUnitX < 1) {
        m_baseUnitX = 1;
    }
    if (m_baseUnitY < 1) {
        m_baseUnitY = 1;
    }
    const QRect size = UnitsToPixels(0, 0, widthUnits, heightUnits);
    setFixedSize(size.width(), size.height());
}

QFont CGameDialog::DialogFont() {
    static bool substituted = false;
    if (!substituted) {
        // The requested gothic face is not on a Linux desktop; these are its closest relatives.
        QFont::insertSubstitutions(REQUESTED_FONT, {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP"});
        substituted = true;
    }
    QFont font(REQUESTED_FONT);
    font.setPointSize(9);
    return font;
}

QRect CGameDialog::UnitsToPixels(int x, int y, int width, int height) const {
    return QRect(MulDiv(x, m_baseUnitX, 4), MulDiv(y, m_baseUnitY, 8),
                 MulDiv(width, m_baseUnitX, 4), MulDiv(height, m_baseUnitY, 8));
}

QWidget* CGameDialog::Control(int id) const {
    return findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void CGameDialog::Place(QWidget* control, int id, int x, int y, int width, int height) {
    if (id != 0) {
        control->setObjectName(QString::number(id));
    }
    control->setGeometry(UnitsToPixels(x, y, width, height));
}

QLabel* CGameDialog::AddText(const QString& text, int x, int y, int width, int height) {
    auto* label = new QLabel(text, this);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Place(label, 0, x, y, width, height);
    return label;
}

QLabel* CGameDialog::AddIcon(int iconId, int x, int y, int width, int height) {
    auto* label = new QLabel(this);
    host::ResourceData resource;
    QPixmap pixmap;
    if (host::FindResource(host::ResourceType::Icon, iconId, &resource) &&
        pixmap.loadFromData(resource.data, static_cast<uint>(resource.size))) {
        label->setPixmap(pixmap);
    }
    // An icon control takes the size of its icon, whatever its rectangle says.
    const QRect rect = UnitsToPixels(x, y, width, height);
    label->setGeometry(rect.x(), rect.y(), pixmap.isNull() ? rect.width() : pixmap.width(),
                       pixmap.isNull() ? rect.height() : pixmap.height());
    return label;
}

QCheckBox* CGameDialog::AddCheckBox(int id, const QString& text, int x, int y, int width,
                                    int height) {
    auto* box = new QCheckBox(text, this);
    Place(box, id, x, y, width, height);
    return box;
}

QLineEdit* CGameDialog::AddReadOnlyEdit(int id, int x, int y, int width, int height) {
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    Place(edit, id, x, y, width, height);
    return edit;
}

QPushButton* CGameDialog::AddButton(int id, const QString& text, int x, int y, int width,
                                    int height, bool isDefault) {
    auto* button = new QPushButton(text, this);
    button->setAutoDefault(false);
    button->setDefault(isDefault);
    Place(button, id, x, y, width, height);
    if (id == 1) {
        connect(button, &QPushButton::clicked, this, &QDialog::accept);
    } else if (id == 2) {
        connect(button, &QPushButton::clicked, this, &QDialog::reject);
    }
    return button;
}

void CGameDialog::paintEvent(QPaintEvent* event) {
    // A control that repaints itself also repaints the dialog behind it; only a paint of the
    // dialog's own area counts as the dialog painting.
    QRegion own = event->region();
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && widget->isVisible() && !widget->isWindow()) {
            own -= widget->geometry();
        }
    }
    if (!own.isEmpty()) {
        OnPaint();
    }
    QDialog::paintEvent(event);
}
