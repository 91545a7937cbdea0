#pragma once

// Reads the notice of a link that no browser took, as the user sees it.

#include "shared/dialogs/alert_dialog.h"
#include "shared/dialogs/link_notice.h"
#include "shared/navigation/navigator.h"

#include <QLabel>
#include <QLineEdit>

namespace velto::test {

struct ShownLinkNotice {
    AlertDialog *dialog = nullptr;
    QString title;
    QString address;
};

// The link notice on top of the navigator; its dialog is null when none is.
inline ShownLinkNotice shownLinkNotice(const Navigator &navigator)
{
    const RouteInfo top = navigator.top();
    auto *dialog = qobject_cast<AlertDialog *>(top.widget);
    if (top.name != QLatin1String(kLinkNoticeRoute) || !dialog)
        return {};
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("linkAddress"));
    return {dialog, dialog->titleLabel()->text(), field ? field->text() : QString()};
}

} // namespace velto::test
