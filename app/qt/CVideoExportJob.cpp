/*
 * Runs the exporter as a child process and turns its standard error into signals. Start clears the
 * last run's state and launches it; ReadStandardError sends progress lines on as Progress and
 * remembers the last other line as the likely reason for a failure. OnFinished or OnError closes
 * the run, with m_done keeping Finished to one per run.
 */
#include "app/qt/CVideoExportJob.h"

#include "video/CReplayVideo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

// The fallback path is not checked here; if no program is there, starting it fails and OnError
// reports that.
QString CVideoExportJob::ExporterFor(const QString& gameFolder) {
    const QDir folder(gameFolder);
    const QString beside = folder.filePath(QString::fromLatin1(EXPORTER));
    if (QFileInfo(beside).isExecutable()) {
        return beside;
    }
    return QDir::cleanPath(folder.filePath(QString::fromLatin1(INSTALLED_FROM_GAME) +
                                           QLatin1Char('/') + QString::fromLatin1(EXPORTER)));
}

CVideoExportJob::CVideoExportJob(QObject* parent) : QObject(parent) {
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // Nothing reads the standard output, and QProcess would otherwise keep it in memory.
    m_process.setStandardOutputFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::readyReadStandardError, this,
            &CVideoExportJob::ReadStandardError);
    connect(&m_process, &QProcess::finished, this, &CVideoExportJob::OnFinished);
    connect(&m_process, &QProcess::errorOccurred, this, &CVideoExportJob::OnError);
}

CVideoExportJob::~CVideoExportJob() {
    if (Running()) {
        // Disconnected first, so that the killed process's signals do not reach an object being
        // destroyed. The wait lets the process let go of its part file before that is removed.
        m_process.disconnect(this);
        m_process.kill();
        m_process.waitForFinished(5000);
        RemovePartFile();
    }
}

void CVideoExportJob::Start(const QString& exporter, const QString& replay, const QString& video) {
    // Both paths are made absolute because the process may run in another working directory.
    m_video = QFileInfo(video).absoluteFilePath();
    m_pending.clear();
    m_lastLine.clear();
    m_cancelled = false;
    m_done = false;
    if (m_folder.isValid()) {
        m_process.setWorkingDirectory(m_folder.path());
    }
    m_process.start(exporter, {QFileInfo(replay).absoluteFilePath(), m_video});
}

void CVideoExportJob::Cancel() {
    if (!Running()) {
        return;
    }
    // Only marks and kills: OnFinished does the cleaning up and uses the mark to tell a cancel
    // from a crash.
    m_cancelled = true;
    m_process.kill();
}

// Output arrives in arbitrary pieces, so a piece without its newline waits in m_pending for the
// rest.
void CVideoExportJob::ReadStandardError() {
    m_pending += m_process.readAllStandardError();
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QByteArray line = m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
        long played = 0;
        long total = 0;
        if (line.startsWith(CReplayVideo::PROGRESS_PREFIX) &&
            std::sscanf(line.constData() + sizeof CReplayVideo::PROGRESS_PREFIX - 1, "%ld of %ld",
                        &played, &total) == 2 &&
            total > 0) {
            emit Progress(played, total);
        } else if (!line.isEmpty()) {
            m_lastLine = QString::fromUtf8(line);
        }
    }
}

void CVideoExportJob::OnFinished(int exitCode, QProcess::ExitStatus status) {
    if (m_done) {
        return;
    }
    m_done = true;
    // Takes in what is still unread, since the reason for a failure is often the last line
    // written.
    ReadStandardError();
    const bool ok = !m_cancelled && status == QProcess::NormalExit && exitCode == 0 &&
                    QFileInfo::exists(m_video);
    if (!ok) {
        // A process that was ended or died leaves its part file behind.
        RemovePartFile();
    }
    QString problem;
    if (!ok && !m_cancelled) {
        problem =
            m_lastLine.isEmpty() ? QStringLiteral("the export ended without a video") : m_lastLine;
    }
    emit Finished(ok, m_cancelled, problem);
}

void CVideoExportJob::OnError(QProcess::ProcessError error) {
    // A process that failed to start never sends finished, so this is the one place that can end
    // such a run.
    if (error != QProcess::FailedToStart || m_done) {
        return; // a crash or a kill is told by finished
    }
    m_done = true;
    emit Finished(false, false, QStringLiteral("cannot start ") + m_process.program());
}

void CVideoExportJob::RemovePartFile() const {
    if (!m_video.isEmpty()) {
        QFile::remove(m_video + QStringLiteral(".part"));
    }
}
