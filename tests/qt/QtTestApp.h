#pragma once

class QWidget;

// The one QApplication the Qt tests share, made on first use.
void EnsureQtApplication();

// Shows a top-level widget and waits until it has been painted.
bool ShowAndWait(QWidget* widget);
