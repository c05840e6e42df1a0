#pragma once

// Plays one song at a time from its "MIDS" resource, looping it when asked.
class CMidiPlayer {
public:
    CMidiPlayer();
    virtual ~CMidiPlayer();

    bool Load(int songId);
    bool Play(bool loop);
    bool Stop();
    bool Pause();
    bool Resume();
    void SetEnabled(bool enabled);
    void Free();
};
