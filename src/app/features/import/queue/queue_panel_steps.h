#pragma once

// What the queue panels of the two module screens ask of the program:
// opening a queued session, restarting a module on a recalled entry, and
// the pages that run a whole queue.

#include "core/models/daw.h"
#include "core/models/export_data_model.h"
#include "core/models/route_output.h"

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace velto {

class QueuePanelSteps {
public:
    virtual ~QueuePanelSteps() = default;

    // Opens the session in its DAW and waits until the DAW is ready.
    virtual QCoro::Task<void> openSession(QString sessionPath, Daw daw) = 0;
    // Restarts the Import module on a fresh screen.
    virtual void openImportSession(bool needImportDialog) = 0;
    // Restarts the Export module on a screen that restores the data and the
    // destinations.
    virtual void openExportSession(ExportDataModel data, RouteOutputList routes) = 0;
    // Pushes the import queue page and completes when it is closed.
    virtual QCoro::Task<void> openImportQueue(QPointer<QWidget> context) = 0;
    // Captures the open session into the export queue, pushes the bounce
    // page and completes when it is closed.
    virtual QCoro::Task<void> printQueue(QPointer<QWidget> context) = 0;
};

} // namespace velto
