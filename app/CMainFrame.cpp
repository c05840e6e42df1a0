/*
 * Runs the frame loop and hands it to one session at a time. Each timer tick calls the current
 * session, whose answer may make SwitchScreen end it and begin another, and then the window is
 * repainted. Key presses are offered to the session first, and a pause is the frame timer stopped.
 * The battle, the title and the devices outlive the sessions, so a switch also clears what the
 * next screen must not inherit.
 */
#include "app/CMainFrame.h"

#include "host/ui/MessageBox.h"
#include "platform/FrameSounds.h"

#include <string>

namespace {

void SayCannot(const std::string& text) {
    host::GetMessageBox().Show(text, "Zanbit", host::MessageBoxButtons::Ok,
                               host::MessageBoxIcon::Exclamation);
}

} // namespace

CMainFrame::CMainFrame(IWindowHost* host)
    : m_host(host), m_title(&m_music),
      m_battle(m_picture.Playfields(), &m_input, m_sounds, &m_music) {
    m_settings.Load();
    m_menu.ApplyCpuMode();
    m_menu.CheckColourDepth();
    // Taken before any frame has run: this is the start a new match can be put back to.
    m_freshMatch.Save(m_battle);
}

CMainFrame::~CMainFrame() = default;

host::Rect CMainFrame::WindowRect() const {
    if (m_settings.m_screenMode == 1) {
        return {100, 10, 580, 325};
    }
    return {0, 0, 960, 640};
}

int CMainFrame::OnCreate(int clientWidth, int clientHeight) {
    m_picture.Create(clientWidth, clientHeight);
    m_input.CreateKeyboard();
    m_input.CreateJoystick();
    for (CSoundEffect& slot : m_sounds) {
        slot.SetEnabled(m_settings.m_sound == 1);
    }
    for (int i = 0; i < LOADED_SOUND_SLOTS; ++i) {
        m_sounds[i].Load(SOUND_SLOT_WAVES[i]);
    }
    if (m_settings.m_music != 1) {
        m_music.SetEnabled(false);
    }
    m_menu.ApplyVolumes();
    StartTimer();
    return 0;
}

void CMainFrame::OnTimer() {
    Tick();
    m_host->RepaintNow();
}

void CMainFrame::Tick() {
    m_waitFirstTick = 0;
    switch (m_session->Tick()) {
    case SESSION_TO_MATCH:
        m_matchCommands.PrepareLocalMatch();
        // The match follows straight on from the title, so Space presses still waiting for a frame
        // are kept for its first one.
        SwitchScreen(&m_localMatch, true);
        break;
    case SESSION_TO_TITLE:
        SwitchScreen(&m_titleSession);
        break;
    case SESSION_REMATCH:
        RestartMatch(); // the same players at once
        break;
    case SESSION_WATCH_REPLAY:
        WatchLastMatch();
        break;
    case SESSION_GOES_ON:
        break;
    }
}

void CMainFrame::SwitchScreen(ISession* next, bool follows) {
    ISession* from = m_session;
    // End runs before the next session's Begin, so a match is written to its replay before
    // anything new starts. When next is the session already running, it is ended and begun afresh.
    from->End();
    m_netCommands.Left(from);
    m_session = next;
    // The ladder sets who plays while it runs; the mode's players come back after it.
    m_menu.HoldCpuSides(next == &m_arcade);
    if (from == &m_arcade && next != &m_arcade) {
        m_menu.ApplyCpuMode();
    }
    next->Begin();
    if (!follows) {
        m_devices.Forget();
        FrameSounds::Forget();
    }
}

void CMainFrame::RestoreScreen(bool title, bool waitFirstTick) {
    // Which of the title and the local match runs, as saved: no session ends or begins. A
    // playback or a net match runs on.
    if (m_session == &m_titleSession || m_session == &m_localMatch) {
        // The cast gives both arms of the choice one common pointer type.
        m_session = title ? static_cast<ISession*>(&m_titleSession) : &m_localMatch;
    }
    m_waitFirstTick = waitFirstTick ? 1 : 0;
}

void CMainFrame::QuitSession() {
    if (m_session->Quit()) {
        SwitchScreen(&m_titleSession);
    }
}

void CMainFrame::EnableReplays(const std::string& folder, std::size_t framesPerPart) {
    m_recording.Enable(folder, framesPerPart);
}

void CMainFrame::OnClose() {
    QuitSession();
    m_netCommands.ForgetMessage();
    // QuitSession ends the session only if its Quit agrees, so the recording is written here in
    // either case.
    m_recording.WriteNow();
}

bool CMainFrame::OnPlayReplay(const std::string& path) {
    if (path.empty()) {
        // Opening the menu stopped the timer, so each way out without a replay starts it again.
        // The file is loaded before any switch, so a bad one leaves the running session as it was.
        StartTimer();
        return false;
    }
    std::string problem;
    CReplay replay;
    if (!replay.LoadFile(path, &problem)) {
        SayCannot("ﾘﾌﾟﾚｲを再生できません。\n" + problem);
        StartTimer();
        return false;
    }
    PlayReplay(std::move(replay), path);
    return true;
}

void CMainFrame::PlayReplay(CReplay replay, const std::string& name) {
    // The switch ends the old session, which may write its recording, and only then is the
    // playback given its replay. The replay is held by value, so that writing cannot change it.
    SwitchScreen(&m_playback);
    m_playback.Start(std::move(replay), name);
    Resume();
}

void CMainFrame::WatchLastMatch() {
    const CReplay* last = m_recording.LastWritten();
    if (!last) {
        SwitchScreen(&m_titleSession);
        return;
    }
    PlayReplay(*last, "");
}

void CMainFrame::SeekPlayback(std::size_t frame) {
    if (m_session == &m_playback) {
        m_playback.Seek(frame);
        // A paused game has no tick to repaint it, so the frame sought is shown here.
        m_host->RepaintNow();
    }
}

std::uint32_t CMainFrame::CheckPlayback() {
    return m_session == &m_playback ? m_playback.Check() : 0;
}

void CMainFrame::OnPaint() {
    m_picture.Paint(TitleShows());
}

void CMainFrame::OnSize(int clientWidth, int clientHeight) {
    m_picture.Resize(clientWidth, clientHeight);
    m_host->RepaintNow();
}

void CMainFrame::OnActivate(bool active) {
    RealizePalette();
    m_input.AcquireDevices(!active);
    if (m_session->RunsUnattended()) {
        return; // a net match runs on while another window has the keyboard
    }
    if (active) {
        StartTimer();
    } else {
        StopTimer();
    }
}

void CMainFrame::OnInitMenu() {
    if (m_session->RunsUnattended()) {
        return; // no pause in a net match
    }
    StopTimer();
}

void CMainFrame::OnKeyDown(int key) {
    SessionNext next = SESSION_GOES_ON;
    // A key the session takes goes no further. The arcade, for one, returns false for Escape,
    // which then pauses below.
    if (m_session->OnKeyDown(key, &next)) {
        if (next == SESSION_TO_TITLE) {
            SwitchScreen(&m_titleSession);
            Resume();
        }
        return;
    }
    if (key == VK_SPACE) {
        m_titleSession.PressStart();
    } else if (key == VK_ESCAPE) {
        // The flag records the pause made with Escape, not the timer itself: menus and window
        // activation stop or start the timer without changing it.
        if (m_timerRunning == 1) {
            StopTimer();
            m_timerRunning = 0;
        } else {
            StartTimer();
            m_timerRunning = 1;
        }
    }
}

void CMainFrame::OnLButtonDown() {
    StartTimer();
}

void CMainFrame::OnAbout() {
    m_host->ShowAbout();
    StartTimer();
}

void CMainFrame::OnHelpContents() {
    m_host->OpenHelp();
}

void CMainFrame::StartTimer() {
    m_host->StartFrameTimer();
}

void CMainFrame::Resume() {
    // Clears a pause made with Escape too, so that the next Escape pauses again.
    m_timerRunning = 1;
    StartTimer();
}

void CMainFrame::StopTimer() {
    m_host->StopFrameTimer();
}

std::uint32_t CMainFrame::RandState() const {
    return TitleActive() ? m_title.m_rand.State() : m_battle.m_rand.State();
}

void CMainFrame::SkipTitle() {
    m_matchCommands.PrepareLocalMatch();
    SwitchScreen(&m_localMatch);
    m_waitFirstTick = 0;
}

std::uint64_t CMainFrame::MatchHash() const {
    auto state = std::make_unique<CMatchState>();
    // Hashes a fresh snapshot of the battle alone, so the title's progress does not affect the
    // result.
    state->Save(m_battle);
    return state->Hash();
}
