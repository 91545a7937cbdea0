#pragma once

// What the import queue run asks of the rest of the program: opening a
// queued session, the reports around an import, the two import
// orchestrators and the fresh workspace of "Start new". The program's
// implementation sits in the composition; tests record the calls.

#include "core/daw/session/batch_zivaro.h"
#include "core/models/daw.h"
#include "core/utils/json.h"
#include "features/import/orchestrators/import_outcome.h"
#include "features/import/orchestrators/import_request.h"

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace velto {

class ImportQueueSteps {
public:
    virtual ~ImportQueueSteps() = default;

    // Opens the entry's session in its DAW, waits until the DAW is ready and
    // gives the session the DAW then shows; fails when that is not the
    // entry's session (BatchZivaro::openQueuedSession), the holders then
    // naming what the DAW shows.
    virtual QCoro::Task<BatchZivaro::OpenedSession> openSession(BatchZivaro::QueuedSession entry) = 0;
    virtual QCoro::Task<void> focusVelto() = 0;
    // The machine's serial number; may fail.
    virtual QCoro::Task<QString> macSerial() = 0;
    // Started without waiting: the screen view and the marketing event of
    // an import ("import_clicked"; without a signed-in user "Error event"
    // is logged).
    virtual void reportImportStarted(QString screenName) = 0;
    // An analytics event with its properties ("import_button", ...).
    virtual void captureEvent(QString name, Json properties) = 0;
    // The orchestrators, over the request's tracks and settings; what the
    // import came to. `page` is the queue page (dialogs only while it is
    // shown).
    virtual QCoro::Task<ImportOutcome> importIntoProTools(QPointer<QWidget> page, ImportRequest request) = 0;
    virtual QCoro::Task<ImportOutcome> importIntoLogic(ImportRequest request) = 0;
    // "Start new": empties the workspace and restarts the Import module on
    // a fresh screen that opens the session chooser.
    virtual QCoro::Task<void> startNew(QPointer<QWidget> page) = 0;
};

} // namespace velto
