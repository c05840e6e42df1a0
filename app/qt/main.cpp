#include "app/qt/CGameApp.h"
#include "app/qt/CGameFolder.h"
#include "app/qt/CMainWindow.h"
#include "app/qt/CPadNavigator.h"
#include "app/qt/CQtMessageBox.h"
#include "app/qt/DisplayProbe.h"
#include "host/audio/AudioSystem.h"
#include "host/fluidsynth/FluidSynthSynth.h"
#include "host/input/Joystick.h"
#include "host/resources/ResourceTable.h"
#include "host/sdl/SdlAudioDevice.h"
#include "host/sdl/SdlJoystick.h"
#include "host/system/Diagnostic.h"
#include "host/ui/MessageBox.h"
#include "platform/CMidiPlayer.h"
#include "platform/GameIds.h"

#include <QApplication>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// Qt's own options for the window, left in the command line for QApplication to take: the
// game knows them only so as not to refuse them.
const char* const QT_VALUE_OPTIONS[] = {"platform",
                                        "platformpluginpath",
                                        "platformtheme",
                                        "plugin",
                                        "display",
                                        "geometry",
                                        "qwindowgeometry",
                                        "qwindowicon",
                                        "qwindowtitle",
                                        "style",
                                        "stylesheet",
                                        "session",
                                        "name"};
const char* const QT_FLAG_OPTIONS[] = {"reverse", "sync", "nograb", "dograb", "widgetcount"};

constexpr int GO_ON = -1;

// Reads the command line before anything needs a display. GO_ON when the game is to start,
// with *fullscreen -1 (as kept), 0 or 1 and *replay the whole path of the replay to play at
// once ("" for none); otherwise the status to end with: 0 after --help or --version, 2 after
// a refusal (the reason and the options on standard error).
int ReadCommandLine(int argc, char** argv, int* fullscreen, QString* replay) {
    // Qt's parser takes the program's name for its usage line from the application; a core
    // one needs no display and goes before the window's own is made.
    QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    // "-platform NAME" is Qt's own spelling: single-dash words are whole options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Zanbit, a versus shooting game for two players at one keyboard."));
    parser.addPositionalArgument(QStringLiteral("replay"),
                                 QStringLiteral("A replay (.zrp) to play back at once; a copy "
                                                "already running plays it instead."),
                                 QStringLiteral("[FILE.zrp]"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show these options and end."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and end."));
    const QCommandLineOption full(
        QStringLiteral("fullscreen"),
        QStringLiteral("Open on the whole screen this time (the kept setting stays)."));
    const QCommandLineOption windowed(
        QStringLiteral("windowed"),
        QStringLiteral("Open in a window this time (the kept setting stays)."));
    parser.addOptions({help, version, full, windowed});
    for (const char* name : QT_VALUE_OPTIONS) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : QT_FLAG_OPTIONS) {
        QCommandLineOption option(QString::fromLatin1(name), QString());
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    QString problem;
    if (!parser.parse(QCoreApplication::arguments())) {
        problem = parser.errorText();
    } else if (parser.positionalArguments().size() > 1) {
        problem = QStringLiteral("one replay at a time, not %1 files.")
                      .arg(parser.positionalArguments().size());
    } else if (!parser.positionalArguments().isEmpty() &&
               !parser.positionalArguments().constFirst().endsWith(QStringLiteral(".zrp"),
                                                                   Qt::CaseInsensitive)) {
        problem = QStringLiteral("'%1': the game opens only a replay (.zrp) given on the "
                                 "command line.")
                      .arg(parser.positionalArguments().constFirst());
    } else if (!parser.positionalArguments().isEmpty() &&
               !QFileInfo(parser.positionalArguments().constFirst()).isFile()) {
        problem =
            QStringLiteral("'%1': no such replay.").arg(parser.positionalArguments().constFirst());
    } else if (parser.isSet(full) && parser.isSet(windowed)) {
        problem = QStringLiteral("--fullscreen or --windowed, not both.");
    }
    if (!problem.isEmpty()) {
        host::Diagnostic("%s", qPrintable(problem));
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        std::fputs("\nThe game keeps its settings and replays in $XDG_DATA_HOME/zanbit\n"
                   "(~/.local/share/zanbit); see zanbit(6).\n",
                   stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::fputs(ZANBIT_APP_ID " " ZANBIT_VERSION "\n", stdout);
        return 0;
    }
    *fullscreen = parser.isSet(full) ? 1 : parser.isSet(windowed) ? 0 : -1;
    // Whole, before the game moves into its own folder (and for a copy that runs elsewhere).
    *replay = parser.positionalArguments().isEmpty()
                  ? QString()
                  : QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath();
    return GO_ON;
}

} // namespace

int main(int argc, char** argv) {
    int fullscreen = -1;
    QString replay;
    const int answered = ReadCommandLine(argc, argv, &fullscreen, &replay);
    if (answered != GO_ON) {
        return answered;
    }
    // Without a display Qt would abort; one line that says which display is more use.
    std::string problem;
    if (!ProbeDisplay(argc, argv, &problem)) {
        host::Diagnostic("%s", problem.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    // One name for the program, its window's class (WM_CLASS), its Wayland app id and its
    // desktop entry, so that docks tie the window to the entry and its icon.
    QApplication::setApplicationName(QStringLiteral(ZANBIT_APP_ID));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZANBIT_APP_ID));
    // The window's language (the game's texts and Qt's dialogs) is installed by the window,
    // as ZanbitEx.ini keeps it.

    CGameApp game(QStringLiteral(ZANBIT_APP_ID));
    if (fullscreen >= 0) {
        game.SetStartFullscreen(fullscreen != 0);
    }
    // Played as soon as the window shows, or handed to the copy already running.
    game.SetStartReplay(replay);
    if (!game.InitInstance()) {
        return 0; // the copy already running was asked to come to the front (or to play it)
    }

    RegisterEmbeddedResources();
    CQtMessageBox messageBox;
    host::SetMessageBox(&messageBox);
    // The game's files are read from the current folder: its own folder, from wherever it
    // was started.
    CGameFolder::Enter();

    // The SoundFont is loaded before the device starts; without one the songs stay silent,
    // without a sound card the whole game does. Only the part the songs play is kept.
    host::SongNotes songNotes;
    const bool songsRead =
        CMidiPlayer::AddSongsTo(GAME_SONGS, static_cast<int>(std::size(GAME_SONGS)), &songNotes);
    host::FluidSynthSynth synth;
    const bool music = synth.Open(songsRead ? &songNotes : nullptr);
    host::SdlAudioDevice device;
    if (!host::AudioSystem::Install(&device, music ? &synth : nullptr)) {
        host::Diagnostic("no sound device could be opened (%s); the game runs silent",
                         device.Problem());
    }
    host::SdlJoystick joystick;
    host::SetJoystick(&joystick);

    game.CreateMainWindow();
    // Pads move about the title, the menus and the dialogs as the keyboard does.
    game.Window()->PadNavigator()->Start();
    const int status = QApplication::exec();

    // The frame's sound slots and music player go before the sound system they play on.
    game.DestroyMainWindow();
    host::SetJoystick(nullptr);
    host::AudioSystem::Uninstall();
    host::SetMessageBox(nullptr);
    return status;
}
