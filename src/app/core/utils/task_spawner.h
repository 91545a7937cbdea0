#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace velto {

// Starts a task that nobody awaits. Its failure is caught and reported as an
// uncaught error ("Uncaught error: ..." in the log), so the program goes on.
// `where` names the task in the report's stack line.
void spawnGuarded(QCoro::Task<void> task, const QString &where);

} // namespace velto
