#pragma once

// The game's frame: it owns every object of the game and runs the tick. It knows no window
// system; the window it lives in is an IWindowHost. What the window calls, and when:
//
//   CMainFrame(host)        once, after the host can answer ScreenBitsPerPixel and show the
//                           colour warning: builds the members, reads "Zanbit.ini" and
//                           "ZanbitEx.ini" from the current directory (removing what a save
//                           cut short left beside them), checks the colour depth (may
//                           end the process with status 0; a bad "Enemy.dat" ends it with status 1)
//   WindowRect()            the window's first rectangle (screen mode), frame and menu included
//   OnCreate(w, h)          once, when the window exists, with its client size; starts the timer
//   OnTimer()               every frame-timer event: one tick, then host->RepaintNow()
//   OnPaint()               inside the window's paint: composes the picture into Display();
//                           the window then shows Display() converted through
//                           host::Display::SystemPalette(), scaled 1:1 (it is client-sized)
//   PaintCopies(copies)     what OnPaint would copy, for a window that shows the copies
//                           straight in its own buffer (CScreenPresenter)
//   OnSize(w, h)            client area resized (also after OnCreate); repaints at once
//   OnActivate(active)      window activated or deactivated (timer on or off, devices)
//   RealizePalette()        the palette messages (a new palette, another window's change)
//   OnInitMenu()            a menu opens (timer off)
//   OnKeyDown(key)          VK_SPACE and VK_ESCAPE key-downs (other keys are ignored here;
//                           the game reads keys from host::KeyboardState)
//   OnLButtonDown()         a click in the client area (timer on)
//   OnGameLevel(id)         menu 32780-32782; IsLevelChecked(1..3) for the check marks
//   OnSoundSettings()       menu 32774
//   OnInputSettings(id)     menu 32776 (player 1), 32777 (player 2)
//   OnAbout()               menu 57664
//   OnHelpContents()        menu 32771
//   OnVolumeSettings()      "ﾓｰﾄﾞ(&M)" › "音量(&O)..." (ID_MODE_VOLUME)
//   OnPlayReplay(path)      "ﾓｰﾄﾞ(&M)" › "ﾘﾌﾟﾚｲ再生(&R)..." (ID_MODE_REPLAY) once its file
//                           dialog closed (an empty path when nothing was chosen)
//   OnClose()               the window closes: the match's replay is written
//   EnableReplays(folder)   once, before OnCreate: every match is recorded into folder
//   OnGameMode(id)          "ﾓｰﾄﾞ(&M)" › ID_MODE_TWO_PLAYERS, ID_MODE_VERSUS_CPU,
//   ID_MODE_CPU_WATCH;
//                           IsModeChecked(MODE_*) for the check marks
//   OnCpuLevel(id)          "ﾓｰﾄﾞ(&M)" › "CPUの強さ" › ID_CPU_LEVEL_1 + level - 1, one a
//                           level (cpu/CpuLevel.h); IsCpuLevelChecked(level) for the marks;
//                           player 2's (and the CPU match's); ID_CPU_LEVEL1_1 + level - 1
//                           player 1's when watching, IsCpuLevel1Checked(level)
// The exit command is the window's own: it closes, nothing is saved.
//
// All of it runs on the one UI thread.

#include "app/CArcadeSession.h"
#include "app/CDeviceInput.h"
#include "app/CFramePicture.h"
#include "app/CGameSettings.h"
#include "app/CLocalMatchSession.h"
#include "app/CMatchCommands.h"
#include "app/CMatchRecording.h"
#include "app/CNetCommands.h"
#include "app/CNetMatch.h"
#include "app/CPlaybackSession.h"
#include "app/CSettingsMenu.h"
#include "app/CTitleSession.h"
#include "app/CWatchSession.h"
#include "app/ExtSettings.h"
#include "app/IScreenSwitch.h"
#include "app/ISession.h"
#include "app/IWindowHost.h"
#include "app/MenuCommands.h"
#include "app/SettingsFile.h"
#include "cpu/CCpuInputSource.h"
#include "host/video/Geometry.h"
#include "match/CBattle.h"
#include "match/CMatchState.h"
#include "match/CMatchStep.h"
#include "platform/CInputDevices.h"
#include "platform/CMidiPlayer.h"
#include "platform/CSoundEffect.h"
#include "platform/CSurface.h"
#include "platform/GameIds.h"
#include "replay/CReplay.h"
#include "replay/CReplayRecorder.h"
#include "title/CTitleScreen.h"

#include <memory>
#include <string>

#include <cstdint>

class CMainFrame : private IScreenSwitch {
public:
    explicit CMainFrame(IWindowHost* host);
    virtual ~CMainFrame();
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    host::Rect WindowRect() const;

    int OnCreate(int clientWidth, int clientHeight);
    void OnTimer();
    void Tick();
    void OnPaint();
    // The copies OnPaint makes onto the primary, in order: none, the title picture, or the two
    // playfields. Returns how many.
    int PaintCopies(PaintCopy (&copies)[MAX_PAINT_COPIES]) {
        return m_picture.PaintCopies(copies, TitleShows());
    }
    void OnSize(int clientWidth, int clientHeight);
    void OnActivate(bool active);
    void RealizePalette() { m_picture.RealizePalette(); }
    void OnInitMenu();
    void OnKeyDown(int key);
    void OnLButtonDown();

    void OnGameLevel(unsigned id) { m_menu.OnGameLevel(id); }
    bool IsLevelChecked(int level) const { return m_menu.IsLevelChecked(level); }
    void OnSoundSettings() { m_menu.OnSoundSettings(); }
    void OnInputSettings(unsigned id) { m_menu.OnInputSettings(id); }
    void OnAbout();
    void OnHelpContents();
    void OnVolumeSettings() { m_menu.OnVolumeSettings(); }
    // framesPerPart: an hour at 100 frames a second (tests take fewer).
    void EnableReplays(const std::string& folder,
                       std::size_t framesPerPart = CReplayRecorder::MAX_FRAMES);
    bool OnPlayReplay(const std::string& path);
    // The playback "ﾘﾌﾟﾚｲ再生" starts once its file is read (name: for its report).
    void PlayReplay(CReplay replay, const std::string& name);
    // The playback's verdict so far: 0 when every hash it stores and reached matched (the
    // last one too once it was played to its end), else the first frame that did not; 0 when
    // no playback runs. The playback itself ends at the next tick after its last frame.
    std::uint32_t CheckPlayback();
    void OnClose();
    bool PlaybackActive() const { return m_session == &m_playback; }
    bool PlaybackPaused() const { return m_playback.Paused(); }
    const CPlaybackSession& Playback() const { return m_playback; }
    // The playback shows the state after `frame` frames (the mouse on its bar), paused or not.
    void SeekPlayback(std::size_t frame);
    // The match commands (CMatchCommands), handed on: the question before leaving a match,
    // the pause menu's commands, the arcade's start and the match's length.
    bool LocalMatchPlaying() const { return m_matchCommands.LocalMatchPlaying(); }
    bool MayEndMatch() { return m_matchCommands.MayEndMatch(); }
    void RestartMatch() { m_matchCommands.RestartMatch(); }
    void LeaveMatch() { m_matchCommands.LeaveMatch(); }
    void SetCpuStrength(int level) { m_matchCommands.SetCpuStrength(level); }
    // "ﾓｰﾄﾞ(&M)" › "ｱｰｹｰﾄﾞ(&A)": the ladder begins (the window asks MayEndMatch first).
    void OnArcade() { StartArcade(-1, false); }
    void StartArcade(int player1Cpu, bool autoContinue) {
        m_matchCommands.StartArcade(player1Cpu, autoContinue);
    }
    ArcadeRecord ArcadeBest() { return m_matchCommands.ArcadeBest(); }
    int MatchLength() const { return m_matchCommands.MatchLength(); }
    void SetMatchLength(int length) { m_matchCommands.SetMatchLength(length); }
    // Where the recorded matches go ("" while recording is off).
    const std::string& ReplaysFolder() const { return m_recording.Folder(); }
    void OnGameMode(unsigned id) { m_menu.OnGameMode(id); }
    bool IsModeChecked(int mode) const { return m_menu.IsModeChecked(mode); }
    void OnCpuLevel(unsigned id) { m_menu.OnCpuLevel(id); }
    bool IsCpuLevelChecked(int level) const { return m_menu.IsCpuLevelChecked(level); }
    bool IsCpuLevel1Checked(int level) const { return m_menu.IsCpuLevel1Checked(level); }
    // "試合の長さ(&L)" › ID_MATCH_LENGTH_FIRST + its place: the length of a match in the mode
    // chosen now, kept in "ZanbitEx.ini", from the next match on.
    void OnMatchLength(unsigned id) { m_menu.OnMatchLength(id); }
    // The net commands (CNetCommands), handed on: hosting, joining, watching, the room start,
    // the servers and the next match's options, and what the window is told of it.
    bool OnNetHost(int port) { return m_netCommands.OnNetHost(port); }
    bool OnNetJoin(const std::string& hostName, int port) {
        return m_netCommands.OnNetJoin(hostName, port);
    }
    NetMatchOptions RoomStart(const lobby::RoomCode* code) const {
        return m_netCommands.RoomStart(code);
    }
    void SetNetServers(const std::string& lobby, const std::string& stun, const std::string& turn,
                       const std::string& turnUser, const std::string& turnPassword) {
        m_netCommands.SetNetServers(lobby, stun, turn, turnUser, turnPassword);
    }
    bool HostNet(int port, const NetMatchOptions& options = {}) {
        return m_netCommands.HostNet(port, options);
    }
    bool JoinNet(const std::string& hostName, int port, const NetMatchOptions& options = {}) {
        return m_netCommands.JoinNet(hostName, port, options);
    }
    bool WatchNet(const std::string& hostName, int port, IWatchObserver* observer = nullptr) {
        return m_netCommands.WatchNet(hostName, port, observer);
    }
    bool WatchRoom(const NetRoomStart& room, IWatchObserver* observer = nullptr) {
        return m_netCommands.WatchRoom(room, observer);
    }
    const CWatchSession* Watching() const { return m_netCommands.Watching(); }
    const CNetMatch* Net() const { return m_netCommands.Net(); }
    void CancelNet() { m_netCommands.CancelNet(); }
    void SetNetOptions(int delay, const std::string& password) {
        m_netCommands.SetNetOptions(delay, password);
    }
    bool NetActive() const { return Net() != nullptr; }
    bool NetPlaying() const { return m_netCommands.NetPlaying(); }
    // The net match's round trip in ms (-1 while none is played).
    int NetRoundTripMs() const {
        return NetPlaying() ? static_cast<int>(Net()->Session().RoundTripMs()) : -1;
    }
    std::string NetStatus() const { return m_netCommands.NetStatus(); }
    bool TakeNetMessage(std::string* text) { return m_netCommands.TakeNetMessage(text); }
    // The state hash of the match now (the tests compare the two sides').
    std::uint64_t MatchHash() const;

    int SaveSettings() { return m_settings.Save() ? 1 : 0; }
    bool SaveExtSettings() { return m_settings.SaveExt(); }
    // The 22 values in the file's order, as the game holds them now.
    void CurrentSettings(std::int32_t (&values)[SETTINGS_COUNT]) const {
        m_settings.Current(values);
    }
    void CheckColourDepth() { m_menu.CheckColourDepth(); }

    CSurface& Display() { return m_picture.Display(); }

    // The extension settings as they stand ("ZanbitEx.ini").
    const ExtSettings& Ext() const { return m_settings.m_ext; }
    // "表示(&V)" › ID_VIEW_KEEP_ASPECT, ID_VIEW_WHOLE_MULTIPLES: the option turns over and is
    // saved.
    void OnViewOption(unsigned id) { m_menu.OnViewOption(id); }
    // The whole screen, as the window shows it now; saved when it changed and save is set (a
    // start's own --fullscreen/--windowed is not).
    void SetFullscreenSetting(bool on, bool save) { m_menu.SetFullscreenSetting(on, save); }
    // The window's language (LANGUAGE_JAPANESE, LANGUAGE_ENGLISH), saved when it changed.
    void SetLanguageSetting(int language) { m_menu.SetLanguageSetting(language); }
    // A player's keys (player 0 or 1).
    const KeyBindings& Keys(int player) const { return m_settings.Keys(player); }

    // What the headless driver reads and sets besides the window's operations.
    const CBattle& Battle() const { return m_battle; }
    CBattle& Battle() { return m_battle; }
    const CSurface& Playfield(int player) const { return m_picture.Playfield(player); }
    CSurface& Playfield(int player) { return m_picture.Playfield(player); }
    bool TitleActive() const { return m_session == &m_titleSession; }
    // The generator of what runs now: the title's while it shows, the match's after.
    std::uint32_t RandState() const;
    std::int32_t GameLevel() const { return m_settings.m_gameLevel; }
    int NetDelay() const { return m_settings.m_ext.m_netDelay; }
    // The 22 values as the game would read them from "Zanbit.ini" (a replay's, say).
    void ApplySettings(const std::int32_t (&values)[SETTINGS_COUNT]) { m_settings.Apply(values); }
    // A side for the CPU (level -1: back to its keys), from the next match frame on.
    void SetCpuSide(int side, int level, std::uint32_t seed) { m_cpu.SetSide(side, level, seed); }
    // The input of the match's frames instead of the devices (null: the devices again).
    void SetInputSource(IFrameInputSource* source) {
        m_localMatch.SetSource(source);
        m_arcade.SetSource(source);
    }
    // The local match's score and results (null while another screen runs).
    const CMatchResults* MatchResults() const {
        return m_session == &m_localMatch ? &m_localMatch.Results() : nullptr;
    }
    // The arcade while it runs (null otherwise).
    const CArcadeSession* Arcade() const { return m_session == &m_arcade ? &m_arcade : nullptr; }
    // The title is over unseen: the match's first frame comes next (a headless net peer,
    // which starts at it as a replay does).
    void SkipTitle();

    // The frame's state as tests and the saved game state see it.
    CTitleScreen& Title() { return m_title; }
    const CTitleScreen& Title() const { return m_title; }
    // The match's screen stands behind the title from the start (the battle's frames never
    // end it).
    bool MatchActive() const { return true; }
    bool WaitFirstTick() const { return m_waitFirstTick != 0; }
    bool TimerRunning() const { return m_timerRunning != 0; }
    // What the last match frame took.
    const FrameInput& LastInput() const { return m_step.Last(); }
    // The CPU's level for a side (-1: the side plays from its keys); whether it plays one.
    int CpuLevelOf(int side) const { return m_cpu.LevelOf(side); }
    bool CpuPlays() const { return m_cpu.Any(); }
    const CSoundEffect& Sound(int slot) const { return m_sounds[slot]; }
    bool HasJoystick() const { return m_input.m_hasJoystick; }
    // The net match's last confirmed frame (0 while none runs).
    std::uint32_t NetConfirmedFrame() const {
        return NetActive() ? Net()->Session().ConfirmedFrame() : 0;
    }
    // One of the 22 values as the game holds it now (SETTING_*).
    std::int32_t Setting(int index) const { return m_settings.Value(index); }
    // The client area and its halves, in client coordinates.
    const host::Rect& ClientRect() const { return m_picture.ClientRect(); }
    const host::Rect& LeftRect() const { return m_picture.LeftRect(); }
    const host::Rect& RightRect() const { return m_picture.RightRect(); }

private:
    // The saved game state (CGameState) is the frame's own: it reads and sets which of the
    // title and the local match runs.
    friend struct CGameState;
    void RestoreScreen(bool title, bool waitFirstTick);

    // The frame leaves the session that runs for next. follows: next follows from it (the
    // local match from the title), and the key-downs and level it left wait for next's first
    // frame; otherwise what ran ends, and nothing waits for a frame.
    void SwitchScreen(ISession* next, bool follows);
    const ISession* Running() const override { return m_session; }
    void SwitchScreen(ISession* next) override { SwitchScreen(next, false); }
    void QuitSession() override;
    void Resume() override;
    bool Paused() const override { return m_timerRunning == 0; }
    // The results' choice of the match just recorded.
    void WatchLastMatch();
    void StartTimer() override;
    void StopTimer() override;
    // The title picture shows (not the playfields): the title runs and has had its first tick.
    bool TitleShows() const { return TitleActive() && !m_waitFirstTick; }

    IWindowHost* m_host = nullptr;
    int m_waitFirstTick = 1;
    int m_timerRunning = 1;
    CFramePicture m_picture{&m_title};
    CInputDevices m_input;
    CSoundEffect m_sounds[SOUND_SLOT_COUNT];
    CTitleScreen m_title;
    CBattle m_battle;
    CMidiPlayer m_music;
    CGameSettings m_settings{m_battle.m_keys};

    // A match frame's input: the devices (with the key-downs and level left for the frame),
    // the CPU players of the versus-CPU and watch modes, and the one step into the battle,
    // which the recording of the replays folder sees (on once EnableReplays names a folder,
    // off for good once it cannot be written).
    CDeviceInput m_devices{&m_battle};
    CCpuInputSource m_cpu{&m_battle};
    CMatchStep m_step{&m_battle};
    CMatchRecording m_recording{&m_battle, &m_settings, &m_cpu};
    // The settings' commands.
    CSettingsMenu m_menu{{&m_settings, m_host, &m_battle, &m_devices, &m_cpu, &m_recording,
                          &m_music, m_sounds, &m_input}};
    // The match as it stood before its first frame: what a new match behind the title starts
    // from.
    CMatchState m_freshMatch = {};

    // The sessions; m_session is the one that runs. A net match is made for its run.
    CTitleSession m_titleSession{
        {&m_title, &m_battle, &m_music, &m_devices, &m_settings, &m_freshMatch, m_host}};
    CLocalMatchSession m_localMatch{&m_battle, &m_devices, &m_cpu, &m_recording, &m_step};
    CArcadeSession m_arcade{{&m_battle, &m_devices, &m_cpu, &m_recording, &m_step, &m_freshMatch,
                             &m_settings, &m_music}};
    CPlaybackSession m_playback{&m_battle, &m_step, &m_music, m_host};
    ISession* m_session = &m_titleSession;
    CMatchCommands m_matchCommands{{this, &m_settings, &m_menu, &m_battle, &m_devices, &m_cpu,
                                    &m_recording, &m_music, &m_freshMatch, &m_titleSession,
                                    &m_localMatch, &m_arcade}};
    // The net match or the watching, made for its run.
    CNetCommands m_netCommands{{this, m_host, &m_settings, &m_battle, &m_devices, &m_step,
                                &m_recording, &m_music, &m_freshMatch}};
};
