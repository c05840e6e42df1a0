#pragma once

#include "app/ISession.h"

class CBattle;
class CDeviceInput;
class CGameSettings;
class CMidiPlayer;
class CTitleScreen;
class IWindowHost;
struct CMatchState;

// The title: its pictures and song until Space (or, with two CPU players, at once); then the
// local match follows. Coming back to it (after a playback, a net match) starts it afresh
// with a fresh match behind it.
class CTitleSession : public ISession {
public:
    struct Parts {
        CTitleScreen* title;
        CBattle* battle;
        CMidiPlayer* music;
        CDeviceInput* devices;
        const CGameSettings* settings;
        const CMatchState* freshMatch; // the match as it stood before its first frame
        IWindowHost* host;
    };
    explicit CTitleSession(const Parts& parts) : m_parts(parts) {}

    void Begin() override;
    SessionNext Tick() override;
    void End() override;

    // Space on the title or in a local match: the title ends, the match takes the game level
    // and the next frame gets the key-down.
    void PressStart();

private:
    Parts m_parts;
};
