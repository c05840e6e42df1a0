#include "app/qt/CGameApp.h"
#include "app/qt/CGameFolder.h"
#include "app/qt/CQtMessageBox.h"
#include "app/qt/DisplayProbe.h"
#include "app/qt/QtTranslation.h"
#include "host/audio/AudioSystem.h"
#include "host/fluidsynth/FluidSynthSynth.h"
#include "host/input/Joystick.h"
#include "host/resources/ResourceTable.h"
#include "host/sdl/SdlAudioDevice.h"
#include "host/sdl/SdlJoystick.h"
#include "host/ui/MessageBox.h"
#include "platform/CMidiPlayer.h"
#include "platform/GameIds.h"

#include <QApplication>
#include <QTranslator>

#include <cstdio>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    // Without a display Qt would abort; one line that says which display is more use.
    std::string problem;
    if (!ProbeDisplay(argc, argv, &problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zanbit"));
    // Qt's standard dialogs speak Japanese like the game; without the catalogue, English.
    QTranslator qtTexts;
    InstallQtTranslation(&qtTexts);

    CGameApp game;
    if (!game.InitInstance()) {
        return 0; // the copy already running was asked to come to the front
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
        std::fprintf(stderr, "zanbit: no sound device could be opened (%s); the game runs silent\n",
                     device.Problem());
    }
    host::SdlJoystick joystick;
    host::SetJoystick(&joystick);

    game.CreateMainWindow();
    const int status = QApplication::exec();

    // The frame's sound slots and music player go before the sound system they play on.
    game.DestroyMainWindow();
    host::SetJoystick(nullptr);
    host::AudioSystem::Uninstall();
    host::SetMessageBox(nullptr);
    return status;
}
