#pragma once

// What the import queue panel asks of the program: opening a queued
// session, restarting the Import module on a recalled entry, and the page
// that runs the whole queue.

#include "core/daw/session/batch_zivaro.h"
#include "core/models/daw.h"

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace velto {

class QueuePanelSteps {
public:
    virtual ~QueuePanelSteps() = default;

    // Opens the entry's session in its DAW, waits until the DAW is ready and
    // gives the session it shows; fails when that is not the entry's
    // session (BatchZivaro::openQueuedSession), the holders then naming
    // what the DAW shows.
    virtual QCoro::Task<BatchZivaro::OpenedSession> openSession(BatchZivaro::QueuedSession entry) = 0;
    // Restarts the Import module on a fresh screen.
    virtual void openImportSession(bool needImportDialog) = 0;
    // Pushes the import queue page and completes when it is closed.
    virtual QCoro::Task<void> openImportQueue(QPointer<QWidget> context) = 0;
};

} // namespace velto
