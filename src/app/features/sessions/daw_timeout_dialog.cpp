/*
 * Builds the messages shown when a DAW did not answer, kept its old session open or opened a
 * session that could not be read. The three public functions differ in wording and route name;
 * each hands its text to one coroutine, which puts an alert with a single button on the navigator.
 * They return that coroutine's task directly, so awaiting one of them waits for the dialog.
 */
#include "features/sessions/daw_timeout_dialog.h"

#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"

namespace velto {

namespace {

// A message with "OK" over the navigator's page; a click outside or "OK"
// closes it. Completes when it is closed, at once without a navigator.
QCoro::Task<void> showSessionMessage(QPointer<Navigator> navigator, QString title, QString text, QString name)
{
    if (!navigator)
        co_return;
    auto *dialog = new AlertDialog(title);
    // The route keeps the plain name and the widget gets a suffix: "dawTimeout" gives a dialog
    // named "dawTimeoutDialog".
    dialog->setObjectName(name + QStringLiteral("Dialog"));
    dialog->addText(text);
    dialog->addButton(QStringLiteral("OK"), VeltoTextButtonVariant::primary);
    closeOnRequest(navigator, dialog);
    const QVariant closed = co_await showPopup(navigator, dialog, name, true);
    Q_UNUSED(closed);
}

} // namespace

QCoro::Task<void> showDawTimeoutDialog(QPointer<Navigator> navigator, QString dawName)
{
    // The texts go by value, because the coroutine still uses them after this function has
    // returned.
    return showSessionMessage(std::move(navigator), QStringLiteral("Couldn't reach ") + dawName,
                              dawName + QStringLiteral(" didn't respond in time. Make sure it's open and not waiting "
                                                       "on a dialog, then try again."),
                              QStringLiteral("dawTimeout"));
}

QCoro::Task<void> showSessionNotClosedDialog(QPointer<Navigator> navigator, QString dawName, QString sessionName)
{
    return showSessionMessage(std::move(navigator), QStringLiteral("No new session"),
                              dawName + QStringLiteral(" still shows \"") + sessionName +
                                  QStringLiteral("\": it was not closed, so no new session was created. Close it in ") +
                                  dawName + QStringLiteral(", then try again."),
                              QStringLiteral("sessionNotClosed"));
}

QCoro::Task<void> showSessionNotReadDialog(QPointer<Navigator> navigator, QString reason)
{
    return showSessionMessage(std::move(navigator), QStringLiteral("The opened session could not be read"),
                              std::move(reason), QStringLiteral("sessionNotRead"));
}

} // namespace velto
