#pragma once

// The report of a Pro Tools import whose groups failed: the failures grouped
// by the message the user reads, a notification and a dialog.

#include "core/daw/track_operations/pro_tools_import_batch.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

class QWidget;

namespace velto {

class Navigator;
class Notifications;
class ProToolsImportSteps;
class StateContainer;

// One message and the names that failed with it, without repeats, in the
// order of their first appearance.
struct ImportFailureGroup {
    QString message;
    QStringList names;
    bool operator==(const ImportFailureGroup &) const = default;
};

// Groups the failures by their humanised message, in the order each message
// is first seen; a failure without a name counts as "track".
QList<ImportFailureGroup> groupImportFailures(const QList<ImportGroupError> &errors);
// "A, B:\nM\n\nC:\nN" for the groups.
QString importFailureReportText(const QList<ImportFailureGroup> &groups);

inline constexpr int kImportFailedNotificationId = 4103;

// Nothing for an empty list. Otherwise: the import-progress holder is
// notified, the notification "Velto! import failed" with the first group's
// message is shown on `notifications` (and left up), the application comes to the front and,
// while `page` is still shown, the "Import failed" dialog is shown on
// `dialogs` until it is closed.
QCoro::Task<void> showImportFailedDialog(QPointer<QWidget> page, QPointer<Navigator> dialogs, StateContainer &state,
                                         QList<ImportGroupError> errors, ProToolsImportSteps &steps,
                                         Notifications &notifications);

} // namespace velto
