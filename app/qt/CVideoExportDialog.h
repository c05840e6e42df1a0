#pragma once

#include "app/qt/CVideoExportJob.h"

#include <QProgressDialog>
#include <QString>

class CMainWindow;
class QWidget;

// "動画に書き出す...": asks where a replay's video goes (WebM or MP4, by the name's
// extension), then shows the export's progress (CVideoExportJob) with a cancel button until
// it ends. A failure is told in a message box; a cancelled export leaves no file.
class CVideoExportDialog : public QProgressDialog {
    Q_OBJECT

public:
    // The whole command for `replay`: true when a video was written. `exporter` is the program
    // that makes it (CVideoExportJob::ExporterFor).
    static bool Export(QWidget* parent, const QString& replay, const QString& exporter);
    // The name given in the save dialog, with the chosen filter's extension when it has
    // neither .webm nor .mp4 of its own.
    static QString WithExtension(const QString& path, const QString& filter);

    // Puts "動画に書き出す..." into the window's replay browser whenever it opens: the
    // selected replay is exported by the game's exporter (zanbit-export-video).
    static void OfferInBrowsers(CMainWindow* window);

    explicit CVideoExportDialog(QWidget* parent = nullptr);

    // Shows the progress of exporting `replay` into `video` until it ends. False when it
    // failed (problem says why) or was cancelled (problem stays empty).
    bool Run(const QString& exporter, const QString& replay, const QString& video,
             QString* problem);

private:
    CVideoExportJob m_job;
};
