#pragma once

#include <QDialog>
#include <QFont>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A dialog laid out from a resource table in dialog units: x units are a quarter of the dialog
// font's average character width, y units an eighth of its height. Controls carry their
// resource id as object name. OK (id 1) and Cancel (id 2) end the dialog through accept() and
// reject(), so a dialog overrides those for its own OK and Cancel handlers.
class CGameDialog : public QDialog {
    Q_OBJECT
public:
    CGameDialog(int widthUnits, int heightUnits, const QString& title, QWidget* parent);

    // The requested dialog font at 9 points, with IPA Gothic or Noto Sans CJK JP standing in.
    static QFont DialogFont();
    int BaseUnitX() const { return m_baseUnitX; }
    int BaseUnitY() const { return m_baseUnitY; }
    QRect UnitsToPixels(int x, int y, int width, int height) const;

    // The control with this resource id, or null.
    QWidget* Control(int id) const;

protected:
    void Place(QWidget* control, int id, int x, int y, int width, int height);
    QLabel* AddText(const QString& text, int x, int y, int width, int height);
    QLabel* AddIcon(int iconId, int x, int y, int width, int height);
    QCheckBox* AddCheckBox(int id, const QString& text, int x, int y, int width, int height);
    QLineEdit* AddReadOnlyEdit(int id, int x, int y, int width, int height);
    QPushButton* AddButton(int id, const QString& text, int x, int y, int width, int height,
                           bool isDefault);

    // The dialog's own paint handler: runs whenever the dialog itself (not just one of its
    // controls) is painted.
    virtual void OnPaint() {}
    void paintEvent(QPaintEvent* event) override;

private:
    int m_baseUnitX = 0;
    int m_baseUnitY = 0;
};
