/*
 * Hands an address to the opener and, when that throws, falls back to a dialog from which the
 * address can be copied. The failure text goes to the log first, then the notice is shown if a
 * navigator is still there, and openLink returns false once it closes. openLinkFrom runs the same
 * work as a spawned task for callers that cannot wait.
 */
#include "shared/dialogs/link_notice.h"

#include "core/logging/log.h"
#include "core/services/url_launcher.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

namespace velto {

namespace {

AlertDialog *linkNotice(const QString &address)
{
    auto *dialog = new AlertDialog(QStringLiteral("The link could not be opened"));
    dialog->addText(QStringLiteral("No browser took this address. Copy it and open it in a browser:"));
    auto *field = new QLineEdit(address, dialog);
    field->setObjectName(QStringLiteral("linkAddress"));
    field->setReadOnly(true);
    field->setCursorPosition(0);
    field->selectAll();
    dialog->addContent(field);
    // An action button, since a press on one from addButton would ask to close the notice.
    VeltoTextButton *copy = dialog->addActionButton(QStringLiteral("Copy address"), VeltoTextButtonVariant::secondary);
    QObject::connect(copy, &QAbstractButton::clicked, dialog, [address, copy] {
        QGuiApplication::clipboard()->setText(address);
        copy->setText(QStringLiteral("Copied"));
    });
    dialog->addButton(QStringLiteral("Close"), VeltoTextButtonVariant::primary);
    return dialog;
}

} // namespace

QCoro::Task<bool> openLink(QString address, QPointer<Navigator> navigator, UrlOpener &opener)
{
    // Kept outside the handler because co_await is not allowed inside a catch block, and the
    // notice below is awaited.
    QString failure;
    try {
        launchUrl(address, opener);
        co_return true;
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    logDebug(QStringLiteral("The link could not be opened (") + failure + QStringLiteral("): ") + address,
             LogLevel::error);
    if (navigator) {
        AlertDialog *dialog = linkNotice(address);
        // Without this connection the Close button would emit its signal and nothing would pop the
        // dialog.
        closeOnRequest(navigator, dialog);
        co_await showPopup(navigator, dialog, QString::fromLatin1(kLinkNoticeRoute), true);
    }
    co_return false;
}

namespace {
// Drops the bool for the spawned call. The address and navigator are kept in the coroutine, but
// opener is a reference and must outlive the task.
QCoro::Task<void> openLinkUnawaited(QString address, QPointer<Navigator> navigator, UrlOpener &opener)
{
    co_await openLink(std::move(address), std::move(navigator), opener);
}
} // namespace

void openLinkFrom(const QString &address, QWidget *context, UrlOpener &opener)
{
    // The pointer becomes a QPointer in the call below, so a navigator destroyed in the meantime
    // reads as null.
    Navigator *navigator = Navigator::rootOf(context);
    spawnGuarded(openLinkUnawaited(address, navigator, opener), QStringLiteral("openLink"));
}

} // namespace velto
