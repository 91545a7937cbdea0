/*
 * Turns the errors of failed import groups into text the user reads, and shows it. Errors are
 * first merged by readable message, then the groups are joined into one plain text, which the
 * dialog coroutine places in a scrolling area. ImportOutcome::failureText uses the same two text
 * steps, so both give the same wording for the same failures.
 */
#include "features/import/orchestrators/import_failure_report.h"

#include "core/daw/track_operations/import_error_messages.h"
#include "features/import/orchestrators/pro_tools_import_steps.h"
#include "platform/notifications.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "state/import_state_flow_notifier.h"
#include "state/state_container.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velto {

namespace {

// The scrollable report text, 440 wide.
QWidget *reportContent(const QString &text)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("importFailedText"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *label = new QLabel;
    // Plain text keeps characters such as "<" in a track name or message visible; QLabel's
    // automatic detection could read them as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setStyleSheet(QStringLiteral("line-height: 130%;"));
    scroll->setWidget(label);
    scroll->setFixedWidth(440);
    scroll->setMaximumHeight(360);
    // The minimum follows the height of the text wrapped at 430, slightly less than the fixed
    // width, plus 8. Text needing 200 gives 208; text needing 500 is held at 360, the same as the
    // maximum, and scrolls.
    scroll->setMinimumHeight(std::min(360, label->heightForWidth(430) + 8));
    return scroll;
}

} // namespace

QList<ImportFailureGroup> groupImportFailures(const QList<ImportGroupError> &errors)
{
    QList<ImportFailureGroup> groups;
    for (const ImportGroupError &e : errors) {
        const QString message = humanizeImportError(e.error);
        const QString name = e.name.isEmpty() ? QStringLiteral("track") : e.name;
        // Comparing the humanised messages merges errors whose raw texts differ but read the same.
        // A with M, B with N, then C with M gives M for A and C, followed by N for B. Two nameless
        // failures with one message leave a single "track".
        auto it = std::find_if(groups.begin(), groups.end(),
                               [&](const ImportFailureGroup &g) { return g.message == message; });
        if (it == groups.end()) {
            groups.append(ImportFailureGroup{message, {name}});
        } else if (!it->names.contains(name)) {
            it->names.append(name);
        }
    }
    return groups;
}

QString importFailureReportText(const QList<ImportFailureGroup> &groups)
{
    QStringList parts;
    for (const auto &g : groups)
        parts << g.names.join(QStringLiteral(", ")) + QStringLiteral(":\n") + g.message;
    return parts.join(QStringLiteral("\n\n"));
}

QCoro::Task<void> showImportFailedDialog(QPointer<QWidget> page, QPointer<Navigator> dialogs, StateContainer &state,
                                         QList<ImportGroupError> errors, ProToolsImportSteps &steps,
                                         Notifications &notifications)
{
    // Beyond this check there is at least one group, which groups.first() below relies on.
    if (errors.isEmpty())
        co_return;
    const QList<ImportFailureGroup> groups = groupImportFailures(errors);
    const QString text = importFailureReportText(groups);
    state.importStateFlowProvider().notifyListeners();
    notifications.show(kImportFailedNotificationId, QStringLiteral("Velto! import failed"), groups.first().message);
    co_await steps.focusVelto();
    // The page can be destroyed while the coroutine waits for the focus, so its QPointer is tested
    // after that wait. The notification has already gone out by then.
    if (!page)
        co_return;
    auto *dialog = new AlertDialog(QStringLiteral("Import failed"));
    dialog->setObjectName(QStringLiteral("importFailedDialog"));
    dialog->addContent(reportContent(text));
    dialog->addButton(QStringLiteral("OK"), VeltoTextButtonVariant::primary)->setFixedWidth(120);
    closeOnRequest(dialogs, dialog);
    const QVariant unused = co_await showPopup(dialogs, dialog, QStringLiteral("importFailed"), true);
    Q_UNUSED(unused);
}

} // namespace velto
