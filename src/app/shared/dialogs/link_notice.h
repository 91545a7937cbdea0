#pragma once

#include <QPointer>
#include <QString>
#include <qcoro/qcorotask.h>

class QWidget;

namespace velto {

class Navigator;
class UrlOpener;

// Opens the address in the browser through `opener`. Where none takes it (no browser, an
// address the system refuses), a notice on the navigator says so and holds
// the address to copy; the task completes when the notice is closed. The
// failure is logged as well. Without a navigator only the log line is left.
// True when the browser took the address.
QCoro::Task<bool> openLink(QString address, QPointer<Navigator> navigator, UrlOpener &opener);
// The same without waiting, on the navigator that holds `context` (the
// root navigator when none does or `context` is null).
void openLinkFrom(const QString &address, QWidget *context, UrlOpener &opener);

// The notice's route name.
inline constexpr const char *kLinkNoticeRoute = "LinkNotice";

} // namespace velto
