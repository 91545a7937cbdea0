#include "core/utils/task_spawner.h"

#include "core/logging/print_route.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"

namespace velto {

namespace {

QCoro::Task<void> guarded(QCoro::Task<void> task, QString where)
{
    try {
        co_await std::move(task);
    } catch (const WorkEnded &) {
        // Ended at quit: no failure.
    } catch (const std::exception &e) {
        reportUncaughtError(errorText(e), QStringLiteral("#0 ") + where);
    } catch (...) {
        reportUncaughtError(QStringLiteral("unknown error"), QStringLiteral("#0 ") + where);
    }
}

} // namespace

void spawnGuarded(QCoro::Task<void> task, const QString &where)
{
    // The wrapper runs on by itself once its Task handle is dropped.
    guarded(std::move(task), where);
}

} // namespace velto
