#include "features/sessions/daw_timeout_dialog.h"

#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"

namespace velto {

QCoro::Task<void> showDawTimeoutDialog(QPointer<Navigator> navigator, QString dawName)
{
    if (!navigator)
        co_return;
    auto *dialog = new AlertDialog(QStringLiteral("Couldn't reach ") + dawName);
    dialog->setObjectName(QStringLiteral("dawTimeoutDialog"));
    dialog->addText(dawName +
                    QStringLiteral(" didn't respond in time. Make sure it's open and not waiting on a dialog, "
                                   "then try again."));
    dialog->addButton(QStringLiteral("OK"), VeltoTextButtonVariant::primary);
    closeOnRequest(navigator, dialog);
    const QVariant closed = co_await showPopup(navigator, dialog, QStringLiteral("dawTimeout"), true);
    Q_UNUSED(closed);
}

QCoro::Task<void> showSessionNotClosedDialog(QPointer<Navigator> navigator, QString dawName, QString sessionName)
{
    if (!navigator)
        co_return;
    auto *dialog = new AlertDialog(QStringLiteral("No new session"));
    dialog->setObjectName(QStringLiteral("sessionNotClosedDialog"));
    dialog->addText(dawName + QStringLiteral(" still shows \"") + sessionName +
                    QStringLiteral("\": it was not closed, so no new session was created. Close it in ") + dawName +
                    QStringLiteral(", then try again."));
    dialog->addButton(QStringLiteral("OK"), VeltoTextButtonVariant::primary);
    closeOnRequest(navigator, dialog);
    const QVariant closed = co_await showPopup(navigator, dialog, QStringLiteral("sessionNotClosed"), true);
    Q_UNUSED(closed);
}

} // namespace velto
