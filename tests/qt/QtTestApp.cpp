#include "qt/QtTestApp.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

void EnsureQtApplication() {
    static int argc = 1;
    static char name[] = "qt_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        new QApplication(argc, argv);
    }
}

bool ShowAndWait(QWidget* widget) {
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget)) {
        return false;
    }
    QApplication::processEvents();
    return true;
}

// Fontconfig keeps its caches until the process ends; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
