#include "app/CMainFrame.h"

#include "enemies/CEnemyManager.h"
#include "host/audio/AudioSystem.h"
#include "host/system/FileAccess.h"
#include "host/system/ProcessExit.h"
#include "host/ui/MessageBox.h"
#include "host/video/Display.h"
#include "platform/FrameSounds.h"
#include "replay/CReplayRecorder.h"

#include <cstdio>
#include <string>

namespace {

// What the window shows of the title picture and of each playfield. The copies scale these
// onto the client area; the last column and row of each source are left out.
const host::Rect TITLE_SOURCE = {0, 0, 439, 319};
const host::Rect PLAYFIELD_SOURCE = {0, 0, 239, 319};

const char* const SAVE_FAILED_CAPTION = "Zanbit";

// The file's order of one player's block, against the fields of KeyBindings.
std::int32_t* BindingInFileOrder(KeyBindings& keys, int index) {
    std::int32_t* const fields[SETTINGS_PER_PLAYER] = {
        &keys.m_keyUp,       &keys.m_keyLeft,   &keys.m_keyRight,  &keys.m_keyDown,
        &keys.m_keyActivate, &keys.m_keyAttack, &keys.m_keyDefend, &keys.m_useJoystick};
    return fields[index];
}

// The keys index the 256-byte key state: a code outside it cannot be a key, so it is taken
// as unassigned (and written back so).
std::int32_t UsableKey(std::int32_t code) {
    return code >= 0 && code <= 255 ? code : 0;
}

} // namespace

CMainFrame::CMainFrame(IWindowHost* host)
    : m_host(host), m_title(&m_music), m_battle(m_playfields, &m_input, m_sounds, &m_music),
      m_cpu(&m_battle) {
    LoadSettings();
    LoadExtSettings();
    ApplyCpuMode();
    CheckColourDepth();
    m_freshMatch.Save(m_battle);
}

CMainFrame::~CMainFrame() = default;

host::Rect CMainFrame::WindowRect() const {
    if (m_screenMode == 1) {
        return {100, 10, 580, 325};
    }
    return {0, 0, 960, 640};
}

void CMainFrame::LoadSettings() {
    // A save killed half-way leaves its temporary file; the file itself is whole.
    host::RemoveLeftoverTemporary(SETTINGS_FILE_NAME);
    std::int32_t values[SETTINGS_COUNT];
    SettingsFile::Load(SETTINGS_FILE_NAME, values);
    ApplySettings(values);
}

void CMainFrame::ApplySettings(const std::int32_t (&values)[SETTINGS_COUNT]) {
    m_screenMode = values[SETTING_SCREEN_MODE];
    m_unusedSetting = values[SETTING_UNUSED];
    m_soundSetting = values[SETTING_SOUND];
    m_musicSetting = values[SETTING_MUSIC];
    for (int p = 0; p < PLAYERS; ++p) {
        const int first = p == 0 ? SETTING_PLAYER1_KEYS : SETTING_PLAYER2_KEYS;
        for (int k = 0; k < SETTINGS_PER_PLAYER; ++k) {
            const std::int32_t value = values[first + k];
            // The last of the block is the joystick flag, used as read.
            *BindingInFileOrder(m_battle.m_keys[p], k) =
                k == SETTINGS_PER_PLAYER - 1 ? value : UsableKey(value);
        }
    }
    m_gameLevel = values[SETTING_LEVEL];
    m_hideColourWarning = values[SETTING_HIDE_WARNING];
}

void CMainFrame::CurrentSettings(std::int32_t (&values)[SETTINGS_COUNT]) const {
    values[SETTING_SCREEN_MODE] = m_screenMode;
    values[SETTING_UNUSED] = m_unusedSetting;
    values[SETTING_SOUND] = m_soundSetting;
    values[SETTING_MUSIC] = m_musicSetting;
    for (int p = 0; p < PLAYERS; ++p) {
        const int first = p == 0 ? SETTING_PLAYER1_KEYS : SETTING_PLAYER2_KEYS;
        KeyBindings keys = m_battle.m_keys[p];
        for (int k = 0; k < SETTINGS_PER_PLAYER; ++k) {
            values[first + k] = *BindingInFileOrder(keys, k);
        }
    }
    values[SETTING_LEVEL] = m_gameLevel;
    values[SETTING_HIDE_WARNING] = m_hideColourWarning;
}

std::int32_t CMainFrame::Setting(int index) const {
    std::int32_t values[SETTINGS_COUNT];
    CurrentSettings(values);
    return values[index];
}

int CMainFrame::SaveSettings() {
    std::int32_t values[SETTINGS_COUNT];
    CurrentSettings(values);
    std::string reason;
    if (SettingsFile::Save(SETTINGS_FILE_NAME, values, &reason)) {
        return 1;
    }
    // The player must not believe the setting was kept; it stays in force for this run.
    host::GetMessageBox().Show(
        "設定を保存できませんでした。\n" + reason + "\n変更した設定はゲームを終えるまで有効です。",
        SAVE_FAILED_CAPTION, host::MessageBoxButtons::Ok, host::MessageBoxIcon::Exclamation);
    return 0;
}

void CMainFrame::LoadExtSettings() {
    host::RemoveLeftoverTemporary(EXT_SETTINGS_FILE_NAME);
    m_ext.Load(EXT_SETTINGS_FILE_NAME);
}

bool CMainFrame::SaveExtSettings() {
    std::string reason;
    if (m_ext.Save(EXT_SETTINGS_FILE_NAME, &reason)) {
        return true;
    }
    // As for "Zanbit.ini": said in a box, and the setting stays in force for this run.
    host::GetMessageBox().Show(
        "設定を保存できませんでした。\n" + reason + "\n変更した設定はゲームを終えるまで有効です。",
        SAVE_FAILED_CAPTION, host::MessageBoxButtons::Ok, host::MessageBoxIcon::Exclamation);
    return false;
}

void CMainFrame::CheckColourDepth() {
    if (m_host->ScreenBitsPerPixel() == 8 || m_hideColourWarning != 0) {
        return;
    }
    bool dontShowAgain = false;
    const bool quit = m_host->ShowColourWarning(&dontShowAgain);
    // The box counts with either button.
    if (dontShowAgain) {
        m_hideColourWarning = 1;
        SaveSettings();
    }
    if (quit) {
        host::ExitProcess(0);
    }
}

int CMainFrame::OnCreate(int clientWidth, int clientHeight) {
    SplitClientRect(clientWidth, clientHeight);
    m_display.CreatePrimary(clientWidth, clientHeight);
    m_display.LoadPalette(PALETTE_RESOURCE);
    for (CSurface& playfield : m_playfields) {
        playfield.CreateOffscreen(PLAYFIELD_WIDTH, PLAYFIELD_HEIGHT, true);
        playfield.Clear();
    }
    m_input.CreateKeyboard();
    m_input.CreateJoystick();
    for (CSoundEffect& slot : m_sounds) {
        slot.SetEnabled(m_soundSetting == 1);
    }
    for (int i = 0; i < LOADED_SOUND_SLOTS; ++i) {
        m_sounds[i].Load(SOUND_SLOT_WAVES[i]);
    }
    if (m_musicSetting != 1) {
        m_music.SetEnabled(false);
    }
    ApplyVolumes();
    StartTimer();
    return 0;
}

void CMainFrame::OnTimer() {
    Tick();
    m_host->RepaintNow();
}

void CMainFrame::Tick() {
    m_waitFirstTick = 0;
    if (m_net) {
        TickNet();
        return;
    }
    if (!m_playback.Active() && m_titleActive && m_ext.m_mode == MODE_CPU_WATCH) {
        // Two CPU players need nobody to press Space.
        StartMatch();
    }
    if (m_playback.Active()) {
        if (!m_playback.Tick(&m_lastInput)) {
            EndPlayback();
        }
    } else if (m_titleActive) {
        m_titleActive = m_title.Step();
        // The match to come goes on from the title's draws: a run draws one sequence, title
        // and match alike, and the match's state shows it from the title on.
        m_battle.m_rand.SetState(m_title.m_rand.State());
    } else if (m_matchActive) {
        FrameInput input = m_battle.ReadInput();
        input.spaceDowns = m_pendingSpaceDowns;
        input.level = m_pendingLevel;
        m_pendingSpaceDowns = 0;
        m_pendingLevel = 0;
        if (m_cpu.Any()) {
            input = m_cpu.NextInput(input);
        }
        if (m_inputSource) {
            input = m_inputSource->NextInput(input);
        }
        StepMatch(input);
    }
}

void CMainFrame::StepMatch(FrameInput input) {
    if (m_recording.Waiting()) {
        std::int32_t settings[SETTINGS_COUNT];
        CurrentSettings(settings);
        // What the list of replays shows of the match: who plays and how strong, the level.
        CReplay::Facts facts;
        const bool cpu1 = m_cpu.Plays(0);
        const bool cpu2 = m_cpu.Plays(1);
        facts.mode = cpu1 && cpu2   ? REPLAY_MODE_CPU_WATCH
                     : cpu1 || cpu2 ? REPLAY_MODE_VERSUS_CPU
                                    : REPLAY_MODE_TWO_PLAYERS;
        for (int side = 0; side < 2; ++side) {
            const int level = m_cpu.Plays(side) ? m_cpu.LevelOf(side) : 0;
            facts.cpuLevel[side] =
                static_cast<std::uint8_t>(level >= 0 && level <= REPLAY_MAX_CPU_LEVEL ? level : 0);
        }
        facts.gameLevel =
            m_gameLevel >= 1 && m_gameLevel <= 3 ? static_cast<std::uint8_t>(m_gameLevel) : 0;
        m_recording.Begin(&m_battle, settings, facts);
    }
    input = m_recording.Record(input);
    m_lastInput = input;
    m_matchActive = m_battle.Step(input);
    m_recording.AfterFrame();
}

void CMainFrame::EnableReplays(const std::string& folder, std::size_t framesPerPart) {
    m_recording.Enable(folder, framesPerPart);
}

void CMainFrame::OnClose() {
    if (m_net) {
        m_net->Session().Close();
        EndNet("");
        m_netMessage.clear();
    }
    if (m_playback.Active()) {
        EndPlayback();
    }
    m_recording.WriteNow();
}

bool CMainFrame::OnPlayReplay(const std::string& path) {
    if (path.empty()) {
        StartTimer();
        return false;
    }
    std::string problem;
    CReplay replay;
    if (!replay.LoadFile(path, &problem)) {
        host::GetMessageBox().Show("ﾘﾌﾟﾚｲを再生できません。\n" + problem, "Zanbit",
                                   host::MessageBoxButtons::Ok, host::MessageBoxIcon::Exclamation);
        StartTimer();
        return false;
    }
    PlayReplay(std::move(replay), path);
    return true;
}

void CMainFrame::PlayReplay(CReplay replay, const std::string& name) {
    if (m_playback.Active()) {
        m_playback.End();
    }
    SwitchScreen(false);
    m_playback.Start(std::move(replay), name);
    m_host->ShowPlayback(true);
    m_timerRunning = 1;
    StartTimer();
}

bool CMainFrame::LocalMatchPlaying() const {
    return !m_net && !m_playback.Active() && !m_titleActive && m_matchActive;
}

bool CMainFrame::MayEndMatch() {
    if (!LocalMatchPlaying()) {
        return true;
    }
    const host::MessageBoxAnswer answer =
        host::GetMessageBox().Show("試合を終了しますか?", "Zanbit", host::MessageBoxButtons::YesNo,
                                   host::MessageBoxIcon::Information);
    return answer == host::MessageBoxAnswer::Yes;
}

void CMainFrame::SeekPlayback(std::size_t frame) {
    if (m_playback.Active()) {
        m_playback.Seek(frame, &m_lastInput);
        m_host->RepaintNow();
    }
}

std::uint32_t CMainFrame::CheckPlayback() {
    return m_playback.Check();
}

void CMainFrame::EndPlayback() {
    m_playback.End();
    SwitchScreen(true);
    m_host->ShowPlayback(false);
}

void CMainFrame::SwitchScreen(bool toTitle) {
    // The match being played ends here, whichever way: its replay is written at once.
    m_recording.WriteNow();
    if (toTitle) {
        // A new match of its own follows the title.
        m_freshMatch.Restore(m_battle);
        m_title.Restart();
        m_music.Stop();
    } else {
        if (m_titleActive) {
            m_title.FreePictures();
        }
    }
    m_titleActive = toTitle ? 1 : 0;
    m_matchActive = 1;
    m_pendingSpaceDowns = 0;
    m_pendingLevel = 0;
    FrameSounds::Forget();
}

void CMainFrame::OnPaint() {
    PaintCopy copies[MAX_PAINT_COPIES];
    const int count = PaintCopies(copies);
    // Copy results do not matter here: a picture that cannot be shown now is shown next tick.
    for (int i = 0; i < count; ++i) {
        m_display.Blt(copies[i].dstRect, *copies[i].source, copies[i].srcRect, false);
    }
}

int CMainFrame::PaintCopies(PaintCopy (&copies)[MAX_PAINT_COPIES]) {
    if (!m_display.m_created) {
        return 0;
    }
    if (m_titleActive && !m_waitFirstTick) {
        CSurface* picture = m_title.GetPictureSurface();
        if (!picture) {
            return 0;
        }
        copies[0] = {m_clientRect, picture, TITLE_SOURCE};
        return 1;
    }
    if (m_matchActive) {
        copies[0] = {m_leftRect, &m_playfields[0], PLAYFIELD_SOURCE};
        copies[1] = {m_rightRect, &m_playfields[1], PLAYFIELD_SOURCE};
        return 2;
    }
    return 0;
}

void CMainFrame::OnSize(int clientWidth, int clientHeight) {
    SplitClientRect(clientWidth, clientHeight);
    m_display.ResizePrimary(clientWidth, clientHeight);
    m_host->RepaintNow();
}

void CMainFrame::OnActivate(bool active) {
    RealizePalette();
    m_input.AcquireDevices(!active);
    if (m_net) {
        return; // a net match runs on while another window has the keyboard
    }
    if (active) {
        StartTimer();
    } else {
        StopTimer();
    }
}

void CMainFrame::RealizePalette() {
    if (m_display.m_palette) {
        host::Display::Realize(m_display.m_logPalette);
    }
}

void CMainFrame::OnInitMenu() {
    if (m_net) {
        return; // no pause in a net match
    }
    StopTimer();
}

void CMainFrame::OnKeyDown(int key) {
    if (m_net) {
        // Space goes to both sides' match with this side's input; Escape pauses nothing.
        if (key == VK_SPACE && m_pendingSpaceDowns < 255) {
            ++m_pendingSpaceDowns;
        }
        return;
    }
    if (m_playback.Active()) {
        // The players' keys do nothing here: Space pauses the playback, the playback's own
        // keys seek and change its speed, Escape ends it.
        if (key == VK_SPACE) {
            m_playback.TogglePause();
        } else if (m_playback.OnKey(key, &m_lastInput)) {
            m_host->RepaintNow(); // a seek shows its frame at once, paused or not
        } else if (key == VK_ESCAPE) {
            EndPlayback();
            m_timerRunning = 1;
            StartTimer();
        }
        return;
    }
    if (key == VK_SPACE) {
        StartMatch();
    } else if (key == VK_ESCAPE) {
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

void CMainFrame::OnGameLevel(unsigned id) {
    if (id < ID_GAME_LEVEL_EASY || id > ID_GAME_LEVEL_HARD) {
        return;
    }
    m_gameLevel = static_cast<std::int32_t>(id - (ID_GAME_LEVEL_EASY - 1));
    m_battle.SetLevel(m_gameLevel);
    NoteLevelForMatch();
    StartTimer();
}

bool CMainFrame::IsLevelChecked(int level) const {
    return m_gameLevel == level;
}

void CMainFrame::OnSoundSettings() {
    bool effectsOn = m_soundSetting == 1;
    bool musicOn = m_musicSetting == 1;
    if (!m_host->ShowSoundDialog(&effectsOn, &musicOn)) {
        return;
    }
    m_soundSetting = effectsOn ? 1 : 2;
    m_musicSetting = musicOn ? 1 : 2;
    m_music.SetEnabled(musicOn);
    for (CSoundEffect& slot : m_sounds) {
        slot.SetEnabled(effectsOn);
    }
    SaveSettings();
}

void CMainFrame::OnInputSettings(unsigned id) {
    if (id != ID_INPUT_PLAYER1 && id != ID_INPUT_PLAYER2) {
        return;
    }
    const int player = id == ID_INPUT_PLAYER1 ? 1 : 2;
    KeyBindings bindings = m_battle.m_keys[player - 1];
    if (m_host->ShowKeyDialog(player, &bindings, m_input.m_hasJoystick)) {
        for (int k = 0; k < SETTINGS_PER_PLAYER - 1; ++k) {
            std::int32_t* key = BindingInFileOrder(bindings, k);
            *key = UsableKey(*key);
        }
        m_battle.m_keys[player - 1] = bindings;
        // Only one player steers with the joystick.
        if (bindings.m_useJoystick != 0) {
            m_battle.m_keys[2 - player].m_useJoystick = 0;
        }
        SaveSettings();
    }
    StartTimer();
}

void CMainFrame::OnAbout() {
    m_host->ShowAbout();
    StartTimer();
}

void CMainFrame::OnHelpContents() {
    m_host->OpenHelp();
}

void CMainFrame::OnVolumeSettings() {
    int effects = m_ext.m_effectsVolume;
    int music = m_ext.m_musicVolume;
    if (m_host->ShowVolumeDialog(&effects, &music)) {
        m_ext.m_effectsVolume = effects;
        m_ext.m_musicVolume = music;
        m_ext.Clamp();
        ApplyVolumes();
        SaveExtSettings();
    }
    StartTimer();
}

void CMainFrame::StartMatch() {
    m_title.Start();
    m_battle.SetLevel(m_gameLevel);
    NoteLevelForMatch();
    if (m_pendingSpaceDowns < 255) {
        m_pendingSpaceDowns += 1;
    }
    m_host->UpdateWindowNow();
}

void CMainFrame::OnGameMode(unsigned id) {
    if (id < ID_MODE_TWO_PLAYERS || id > ID_MODE_CPU_WATCH) {
        return;
    }
    const std::int32_t mode = static_cast<std::int32_t>(id - ID_MODE_TWO_PLAYERS);
    if (mode != m_ext.m_mode) {
        // Who plays changes: the match so far is a replay of its own, the rest the next one.
        m_recording.WriteNow();
    }
    m_ext.m_mode = mode;
    ApplyCpuMode();
    SaveExtSettings();
    StartTimer();
}

bool CMainFrame::IsModeChecked(int mode) const {
    return m_ext.m_mode == mode;
}

void CMainFrame::OnCpuLevel(unsigned id) {
    // Player 2's strength, or player 1's in the watch mode.
    const bool first = id >= ID_CPU_LEVEL1_1 && id <= ID_CPU_LEVEL1_1 + CPU_LEVEL_MAX - 1;
    if (!first && (id < ID_CPU_LEVEL_1 || id > ID_CPU_LEVEL_1 + CPU_LEVEL_MAX - 1)) {
        return;
    }
    const std::int32_t level =
        static_cast<std::int32_t>(id - (first ? ID_CPU_LEVEL1_1 : ID_CPU_LEVEL_1) + 1);
    std::int32_t* field = first ? &m_ext.m_cpuLevel1 : &m_ext.m_cpuLevel;
    if (level != *field && m_cpu.Any()) {
        // A CPU's strength is part of what a replay says of its match: so is the change.
        m_recording.WriteNow();
    }
    *field = level;
    ApplyCpuMode();
    SaveExtSettings();
    StartTimer();
}

bool CMainFrame::IsCpuLevelChecked(int level) const {
    return m_ext.m_cpuLevel == level;
}

bool CMainFrame::IsCpuLevel1Checked(int level) const {
    return m_ext.m_cpuLevel1 == level;
}

void CMainFrame::OnMatchLength(unsigned id) {
    if (id < ID_MATCH_LENGTH_FIRST || id >= ID_MATCH_LENGTH_FIRST + MATCH_LENGTH_CHOICES) {
        return;
    }
    *m_ext.MatchLengthField(m_ext.m_mode) = MATCH_LENGTHS[id - ID_MATCH_LENGTH_FIRST];
    SaveExtSettings();
    StartTimer();
}

void CMainFrame::ApplyCpuMode() {
    m_ext.Clamp();
    const int level = m_ext.m_cpuLevel;
    const bool watch = m_ext.m_mode == MODE_CPU_WATCH;
    const bool versus = m_ext.m_mode == MODE_VERSUS_CPU;
    // Player 2 is the CPU against a person; in the watch mode both are, each at its own
    // strength.
    m_cpu.SetSide(0, watch ? m_ext.m_cpuLevel1 : -1, 1);
    m_cpu.SetSide(1, watch || versus ? level : -1, 2);
}

void CMainFrame::NoteLevelForMatch() {
    // The match's next frame carries the level, so that a recording of the match knows it. A
    // level outside 1 to 3 (a hand-edited file) is the game's to apply; the input keeps 0.
    m_pendingLevel =
        m_gameLevel >= 1 && m_gameLevel <= 3 ? static_cast<std::uint8_t>(m_gameLevel) : 0;
}

void CMainFrame::ApplyVolumes() {
    host::AudioSystem::SetVolumes(m_ext.m_effectsVolume, m_ext.m_musicVolume);
}

void CMainFrame::StartTimer() {
    m_host->StartFrameTimer();
}

void CMainFrame::StopTimer() {
    m_host->StopFrameTimer();
}

void CMainFrame::SplitClientRect(int clientWidth, int clientHeight) {
    m_clientRect = {0, 0, clientWidth, clientHeight};
    m_leftRect = m_clientRect;
    m_rightRect = m_clientRect;
    const int middle = m_clientRect.left + (m_clientRect.right - m_clientRect.left) / 2;
    m_leftRect.right = middle;
    m_rightRect.left = middle;
}

void CMainFrame::SetNetOptions(int delay, const std::string& password) {
    m_ext.m_netDelay = delay;
    m_ext.Clamp();
    m_netPassword = password;
}

bool CMainFrame::OnNetHost(int port) {
    m_ext.m_netPort = port;
    m_ext.Clamp();
    SaveExtSettings();
    auto net = std::make_unique<CNetMatch>(m_recording.FramesPerPart());
    std::string problem;
    const bool opened = net->Host(static_cast<std::uint16_t>(m_ext.m_netPort), &problem);
    return BeginNet(std::move(net), problem, opened);
}

bool CMainFrame::OnNetJoin(const std::string& hostName, int port) {
    std::snprintf(m_ext.m_netHost, sizeof(m_ext.m_netHost), "%s", hostName.c_str());
    m_ext.m_netPort = port;
    m_ext.Clamp();
    SaveExtSettings();
    auto net = std::make_unique<CNetMatch>(m_recording.FramesPerPart());
    std::string problem;
    const bool opened = net->Join(hostName, static_cast<std::uint16_t>(port), &problem);
    return BeginNet(std::move(net), problem, opened);
}

bool CMainFrame::BeginNet(std::unique_ptr<CNetMatch> net, const std::string& problem, bool opened) {
    std::vector<std::uint8_t> enemyData;
    std::string reason = problem;
    if (opened && !CReplayRecorder::ReadEnemyDataInUse(&enemyData, &reason)) {
        opened = false;
    }
    if (!opened) {
        host::GetMessageBox().Show("ﾈｯﾄ対戦を始められません。\n" + reason, "Zanbit",
                                   host::MessageBoxButtons::Ok, host::MessageBoxIcon::Exclamation);
        StartTimer();
        return false;
    }
    if (m_playback.Active()) {
        EndPlayback();
    }
    SwitchScreen(false);
    // Both sides start from the match's first frame, as a replay plays.
    m_timerRunning = 1;
    m_freshMatch.Restore(m_battle);
    m_music.Stop();

    std::int32_t settings[SETTINGS_COUNT];
    CurrentSettings(settings);
    net->Session().SetPassword(m_netPassword.c_str());
    net->Start(&m_battle, settings, enemyData, m_gameLevel, m_ext.m_netDelay);
    m_recording.BeginNet(net->Began());
    m_net = std::move(net);
    m_netMessage.clear();
    StartTimer();
    return true;
}

void CMainFrame::CancelNet() {
    if (!m_net) {
        return;
    }
    m_net->Session().Close();
    EndNet("");
    StartTimer();
}

void CMainFrame::TickNet() {
    // The devices and Space are this side's input once the match is on; until then Space
    // waits for it.
    FrameInput devices;
    std::uint8_t spaceDowns = 0;
    if (m_net->Session().Playing()) {
        devices = m_battle.ReadInput();
        spaceDowns = m_pendingSpaceDowns;
        m_pendingSpaceDowns = 0;
    }
    std::string ended;
    const bool playing = m_net->Tick(devices, spaceDowns, &ended);
    // An hour of a net match is a part of its own, as offline; the next part began now.
    if (const CReplay* part = m_net->Game().TakeFullPart()) {
        m_recording.WriteNetPart(*part, false, NetFacts());
    }
    if (!playing) {
        EndNet(ended);
    }
}

void CMainFrame::EndNet(const std::string& message) {
    std::unique_ptr<CNetMatch> net = std::move(m_net);
    const CReplay& replay = net->Game().Finish(net->Session().RecordEnd());
    if (net->Game().Recorded() > 0) {
        m_recording.WriteNetPart(replay, true, NetFacts());
    }
    net->Leave();
    net.reset();
    SwitchScreen(true);
    m_netMessage = message;
}

CReplay::Facts CMainFrame::NetFacts() const {
    CReplay::Facts facts;
    facts.gameLevel =
        m_gameLevel >= 1 && m_gameLevel <= 3 ? static_cast<std::uint8_t>(m_gameLevel) : 0;
    for (int side = 0; side < 2; ++side) {
        const int wins = m_battle.m_ships[side].m_wins;
        facts.wins[side] = static_cast<std::uint16_t>(wins < 0                 ? 0
                                                      : wins > REPLAY_MAX_WINS ? REPLAY_MAX_WINS
                                                                               : wins);
    }
    return facts;
}

std::string CMainFrame::NetStatus() const {
    return m_net ? m_net->Status() : "";
}

bool CMainFrame::TakeNetMessage(std::string* text) {
    if (m_netMessage.empty()) {
        return false;
    }
    *text = std::move(m_netMessage);
    m_netMessage.clear();
    return true;
}

void CMainFrame::OnViewOption(unsigned id) {
    if (id != ID_VIEW_KEEP_ASPECT && id != ID_VIEW_WHOLE_MULTIPLES) {
        return;
    }
    std::int32_t& option = id == ID_VIEW_KEEP_ASPECT ? m_ext.m_keepAspect : m_ext.m_integerScale;
    option = option != 0 ? 0 : 1;
    SaveExtSettings();
}

void CMainFrame::SetFullscreenSetting(bool on, bool save) {
    if (m_ext.m_fullscreen == (on ? 1 : 0)) {
        return;
    }
    m_ext.m_fullscreen = on ? 1 : 0;
    if (save) {
        SaveExtSettings();
    }
}

void CMainFrame::SetLanguageSetting(int language) {
    if (m_ext.m_language == language) {
        return;
    }
    m_ext.m_language = language;
    m_ext.Clamp();
    SaveExtSettings();
}

std::uint32_t CMainFrame::RandState() const {
    return m_titleActive ? m_title.m_rand.State() : m_battle.m_rand.State();
}

void CMainFrame::SkipTitle() {
    SwitchScreen(false);
    m_waitFirstTick = 0;
}

std::uint64_t CMainFrame::MatchHash() const {
    auto state = std::make_unique<CMatchState>();
    state->Save(m_battle);
    return state->Hash();
}

void CMainFrame::SetCpuStrength(int level) {
    if (level < CPU_LEVEL_MIN || level > CPU_LEVEL_MAX) {
        return;
    }
    // The menu's command, which resumes a game its menu paused; the pause menu's leaves the
    // Escape pause as it is.
    OnCpuLevel(ID_CPU_LEVEL_1 + static_cast<unsigned>(level - 1));
    if (m_timerRunning == 0) {
        StopTimer();
    }
}

void CMainFrame::RestartMatch() {
    if (m_net || m_playback.Active() || m_titleActive) {
        return;
    }
    m_recording.WriteNow();
    // The new match goes on from the generator's draws, as one after the title does, instead
    // of meeting the first match's enemies again.
    const std::uint32_t rand = m_battle.m_rand.State();
    m_freshMatch.Restore(m_battle);
    m_battle.m_rand.SetState(rand);
    m_music.Stop();
    m_matchActive = 1;
    m_pendingSpaceDowns = 0;
    m_battle.SetLevel(m_gameLevel);
    NoteLevelForMatch();
    FrameSounds::Forget();
    m_timerRunning = 1;
    StartTimer();
}

void CMainFrame::LeaveMatch() {
    if (m_net || m_playback.Active()) {
        return;
    }
    if (!m_titleActive) {
        m_recording.WriteNow();
        SwitchScreen(true);
    }
    m_timerRunning = 1;
    StartTimer();
}
