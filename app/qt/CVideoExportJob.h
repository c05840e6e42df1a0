#pragma once

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The window's "動画に書き出す": a replay written as a video by a program of the game's own
// (`zanbit-export-video REPLAY VIDEO`, tools/export), so the window's game, its sound and its
// settings go on untouched while the video is made, and the window itself never loads
// FFmpeg's libraries. The process tells how far it is on its standard error; the window hears
// it as Progress. Cancel ends it, and what it had written goes with it.
class CVideoExportJob : public QObject {
    Q_OBJECT

public:
    static constexpr const char* EXPORTER = "zanbit-export-video";
    // Where the installed exporter lies from the folder of the installed game: the game in
    // PREFIX/games, the exporter in PREFIX/libexec/zanbit (a helper, not run by hand).
    static constexpr const char* INSTALLED_FROM_GAME = "../libexec/zanbit";
    // The exporter for the game whose executable is in gameFolder: beside it (the build's
    // tree), else where the package installs it. A path that does not exist is still returned,
    // so that Start says which program it could not start.
    static QString ExporterFor(const QString& gameFolder);

    explicit CVideoExportJob(QObject* parent = nullptr);
    ~CVideoExportJob() override;

    // Starts `exporter` (ExporterFor) exporting `replay` into `video`. Finished follows in
    // every case, also when the process cannot start.
    void Start(const QString& exporter, const QString& replay, const QString& video);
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
