/*
 * Builds the text of a failed import by collecting the parts that apply and joining them with a
 * blank line, so an outcome without any stays empty.
 */
#include "features/import/orchestrators/import_outcome.h"

#include "features/import/orchestrators/import_failure_report.h"

#include <QStringList>

namespace velto {

QString ImportOutcome::failureText() const
{
    QStringList parts;
    if (!notRun.isEmpty())
        parts << notRun;
    if (!failedGroups.isEmpty())
        parts << importFailureReportText(groupImportFailures(failedGroups));
    for (const RouteOutcome &route : failedRoutes)
        parts << QStringLiteral("Routing to ") + route.route + QStringLiteral(" failed: ") + route.message;
    // A stop is named only when no other part exists.
    if (parts.isEmpty() && stopped)
        parts << QStringLiteral("Stopped");
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace velto
