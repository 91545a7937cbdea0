#pragma once

#include <QString>

namespace velto {

// Opens the address in the default browser. Throws a VeltoError with the
// parser's message when the text is no valid address, and "Could not launch "
// followed by the address when the system refuses it.
void launchUrl(const QString &address);

// Opens the address in the browser without waiting; a refusal reaches the
// uncaught-error log under `where`.
void openInBrowser(const QString &address, const QString &where = QStringLiteral("launchUrl"));

} // namespace velto
