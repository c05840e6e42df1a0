/*
 * Exports a replay to a video file behind a progress bar the player can cancel. OfferInBrowsers
 * ties a browser's export button to Export, which asks for the file name and calls Run on a dialog
 * of its own. Run starts the job and waits in a local event loop until the job says Finished.
 */
#include "app/qt/CVideoExportDialog.h"

#include "app/qt/CMainWindow.h"
#include "app/qt/CReplayBrowserDlg.h"
#include "video/CVideoEncoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

namespace {

// The bar has a fixed range and the frames are scaled to it: 500 of 2000 frames give step 250.
constexpr int BAR_STEPS = 1000;

// In the window's language, so made when asked for.
QString WebmFilter() {
    return CVideoExportDialog::tr("WebM 動画 (*.webm)");
}

QString Mp4Filter() {
    return CVideoExportDialog::tr("MP4 動画 (*.mp4)");
}

} // namespace

bool CVideoExportDialog::Export(QWidget* parent, const QString& replay, const QString& exporter) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    const QString suggested =
        QDir(folder).filePath(QFileInfo(replay).completeBaseName() + QStringLiteral(".webm"));
    // Passed in as the preselected filter and changed by the save dialog to the one the player
    // picked, which WithExtension then needs.
    QString filter = WebmFilter();
    const QString chosen = QFileDialog::getSaveFileName(parent, tr("動画に書き出す"), suggested,
                                                        WebmFilter() + ";;" + Mp4Filter(), &filter);
    if (chosen.isEmpty()) {
        return false;
    }
    CVideoExportDialog dialog(parent);
    QString problem;
    if (dialog.Run(exporter, replay, WithExtension(chosen, filter), &problem)) {
        return true;
    }
    // No problem text after a failure means the player cancelled, which needs no message.
    if (!problem.isEmpty()) {
        QMessageBox::warning(parent, tr("動画に書き出す"),
                             tr("動画を書き出せませんでした。\n") + problem);
    }
    return false;
}

// A known extension wins over the filter: "a.mp4" stays MP4 under the WebM filter. A bare "a"
// becomes "a.mp4" under the MP4 filter and "a.webm" under any other.
QString CVideoExportDialog::WithExtension(const QString& path, const QString& filter) {
    if (CVideoEncoder::ContainerOf(path.toStdString()) != CVideoEncoder::CONTAINER_NONE) {
        return path;
    }
    return path + (filter == Mp4Filter() ? QStringLiteral(".mp4") : QStringLiteral(".webm"));
}

CVideoExportDialog::CVideoExportDialog(QWidget* parent)
    : QProgressDialog(tr("動画に書き出しています..."), tr("ｷｬﾝｾﾙ"), 0, BAR_STEPS, parent) {
    setWindowTitle(tr("動画に書き出す"));
    setWindowModality(Qt::WindowModal);
    setMinimumDuration(0);
    // The bar stays until the process has ended, also at its last step.
    setAutoReset(false);
    setAutoClose(false);
    connect(&m_job, &CVideoExportJob::Progress, this, [this](long played, long total) {
        // Multiplying before dividing matters, as played / total alone would be 0 until the end.
        // The job reports only totals above 0.
        setValue(static_cast<int>(played * BAR_STEPS / total));
    });
    connect(this, &QProgressDialog::canceled, &m_job, &CVideoExportJob::Cancel);
}

bool CVideoExportDialog::Run(const QString& exporter, const QString& replay, const QString& video,
                             QString* problem) {
    bool written = false;
    // A quit() before exec() has no effect, so without this flag a job that ended inside Start
    // would leave the loop waiting forever.
    bool ended = false;
    QEventLoop loop;
    // The loop is the connection's receiver, so the connection ends with it and the references to
    // Run's locals cannot be used after Run returns.
    connect(&m_job, &CVideoExportJob::Finished, &loop, [&](bool ok, bool, const QString& why) {
        written = ok;
        ended = true;
        *problem = why;
        loop.quit();
    });
    setValue(0);
    show();
    m_job.Start(exporter, replay, video);
    if (!ended) { // a process that cannot start may say so at once
        loop.exec();
    }
    hide();
    return written;
}

void CVideoExportDialog::OfferInBrowsers(CMainWindow* window) {
    connect(window, &CMainWindow::ReplayBrowserOpened, window, [](CReplayBrowserDlg* browser) {
        browser->EnableVideoExport(true);
        connect(browser, &CReplayBrowserDlg::ExportVideoRequested, browser,
                [browser](const QString& replay) {
                    Export(browser, replay,
                           CVideoExportJob::ExporterFor(QCoreApplication::applicationDirPath()));
                });
    });
}
