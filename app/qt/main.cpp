#include "app/qt/CGameApp.h"
#include "app/qt/CQtMessageBox.h"
#include "host/input/Joystick.h"
#include "host/resources/ResourceTable.h"
#include "host/sdl/SdlJoystick.h"
#include "host/ui/MessageBox.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zanbit"));

    CGameApp game;
    if (!game.InitInstance()) {
        return 0; // the copy already running was brought to the front
    }

    RegisterEmbeddedResources();
    CQtMessageBox messageBox;
    host::SetMessageBox(&messageBox);
    host::SdlJoystick joystick;
    host::SetJoystick(&joystick);

    game.CreateMainWindow();
    const int status = QApplication::exec();
    host::SetMessageBox(nullptr);
    return status;
}
