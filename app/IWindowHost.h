#pragma once

#include "match/KeyBindings.h"

// What the game's frame asks of the window it lives in. The Qt window implements it; the
// headless driver implements it too, so both run the very same frame code.
class IWindowHost {
public:
    virtual ~IWindowHost() = default;

    // The 10 ms frame timer (id 1); starting it again replaces a running one.
    virtual void StartFrameTimer() = 0;
    virtual void StopFrameTimer() = 0;
    // Paint the window now, before returning (an immediate, synchronous repaint).
    virtual void RepaintNow() = 0;
    // Paint only what is already invalid, now.
    virtual void UpdateWindowNow() = 0;

    // The real colour depth of the screen, for the start-up warning.
    virtual int ScreenBitsPerPixel() = 0;

    // Modal dialogs. Each returns true when closed with OK.
    // Colour-depth warning: true means its quit button ("終了"); dontShowAgain gets the box.
    virtual bool ShowColourWarning(bool* dontShowAgain) = 0;
    virtual bool ShowSoundDialog(bool* effectsOn, bool* musicOn) = 0;
    virtual bool ShowKeyDialog(int player, KeyBindings* bindings, bool joystickAvailable) = 0;
    virtual void ShowAbout() = 0;
    // The volumes dialog: effects and music in percent, 0 to 100. A window without one
    // answers as a player closing it would.
    virtual bool ShowVolumeDialog(int* effectsVolume, int* musicVolume) {
        (void)effectsVolume;
        (void)musicVolume;
        return false;
    }
    // Opens the help document with the desktop's viewer; when it cannot be shown, a message
    // box names the document's path.
    virtual void OpenHelp() = 0;
    // A replay starts or stops playing in the window (its title says so).
    virtual void ShowPlayback(bool playing) { (void)playing; }
};
