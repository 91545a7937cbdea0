#pragma once

// What the export queue panel asks of the program: opening a queued
// session, restarting the Export module on a recalled entry, and the bounce
// page that prints the whole queue.

#include "core/daw/session/batch_zivaro.h"
#include "core/models/daw.h"
#include "core/models/export_data_model.h"
#include "core/models/route_output.h"

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace velto {

class ExportQueuePanelSteps {
public:
    virtual ~ExportQueuePanelSteps() = default;

    // Opens the entry's session in its DAW, waits until the DAW is ready and
    // gives the session it shows; fails when that is not the entry's
    // session (BatchZivaro::openQueuedSession), the holders then naming
    // what the DAW shows.
    virtual QCoro::Task<BatchZivaro::OpenedSession> openSession(BatchZivaro::QueuedSession entry) = 0;
    // Restarts the Export module on a screen that restores the data and the
    // destinations.
    virtual void openExportSession(ExportDataModel data, RouteOutputList routes) = 0;
    // Captures the open session into the export queue, pushes the bounce
    // page and completes when it is closed.
    virtual QCoro::Task<void> printQueue(QPointer<QWidget> context) = 0;
};

} // namespace velto
