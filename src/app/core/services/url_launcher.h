#pragma once

#include <QString>

namespace velto {

class UrlOpener;

// Opens the address through `opener` (the default browser). Throws a
// VeltoError with the parser's message when the text is no valid address,
// and "Could not launch " followed by the address when the system refuses
// it.
void launchUrl(const QString &address, UrlOpener &opener);
// Screens open links through openLink (shared/dialogs/link_notice.h), which
// shows the address to copy where no browser takes it.

} // namespace velto
