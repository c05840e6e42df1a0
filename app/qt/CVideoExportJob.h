#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The window's "動画に書き出す": a replay written as a video by a process of the game's own
// (`zanbit --export-video REPLAY VIDEO`, RunChild), so the window's game, its sound and its
// settings go on untouched while the video is made: the sound system the export plays
// through is one per process. The process tells how far it is on its standard error; the
// window hears it as Progress. Cancel ends it, and what it had written goes with it.
class CVideoExportJob : public QObject {
    Q_OBJECT

public:
    // The game's first argument that makes it the export's process.
    static constexpr const char* OPTION = "--export-video";
    // The process's side: writes the replay at replayPath as the video at videoPath
    // (video/CReplayVideo) with the music, a line "video: frame F of N" on stderr now and
    // then. The exit status: 0 written, 2 not (one line on stderr says why).
    static int RunChild(const char* replayPath, const char* videoPath);

    explicit CVideoExportJob(QObject* parent = nullptr);
    ~CVideoExportJob() override;

    // Starts `game` (the game's own executable) exporting `replay` into `video`. Finished
    // follows in every case, also when the process cannot start.
    void Start(const QString& game, const QString& replay, const QString& video);
    // Ends the export; Finished(false, ...) follows, and no file is left of it.
    void Cancel();
    bool Running() const { return m_process.state() != QProcess::NotRunning; }

signals:
    void Progress(long framesPlayed, long framesTotal);
    // ok: the video is written whole. Otherwise problem says why, unless it was cancelled.
    void Finished(bool ok, bool cancelled, const QString& problem);

private:
    void ReadStandardError();
    void OnFinished(int exitCode, QProcess::ExitStatus status);
    void OnError(QProcess::ProcessError error);
    void RemovePartFile() const;

    QProcess m_process;
    // The export's process runs in a folder of its own: the game's folder and its settings
    // are the window's.
    QTemporaryDir m_folder;
    QString m_video;
    QByteArray m_pending; // a line not yet whole
    QString m_lastLine;   // the last line that was not progress: the reason of a failure
    bool m_cancelled = false;
    bool m_done = true;
};
