#include "features/export/prints/new_category_dialog.h"

#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"

namespace velto {

namespace {

// Closes the route of `navigator` that holds `widget`, with every route
// above it; nothing when no route holds it.
void closeRouteHolding(Navigator &navigator, QWidget *widget)
{
    const QList<RouteInfo> routes = navigator.routes();
    for (int i = 0; i < routes.size(); ++i) {
        QWidget *route = routes[i].widget;
        if (!route || (route != widget && !route->isAncestorOf(widget)))
            continue;
        if (routes[i].first)
            return;
        for (int n = int(routes.size()) - i; n > 0; --n)
            navigator.pop();
        return;
    }
}

} // namespace

QCoro::Task<void> showDecisionDialog(QPointer<Navigator> root, QPointer<QWidget> from,
                                     std::function<void()> showExportSettings)
{
    if (!root)
        co_return;
    auto *dialog = new AlertDialog(QStringLiteral("Add a New Category?"));
    dialog->setObjectName(QStringLiteral("decisionDialog"));
    dialog->addText(QStringLiteral("To add a new category, you will be redirected to the export settings, where you "
                                   "can create categories and link sourcing routes."));
    dialog->addButton(QStringLiteral("Cancel"), VeltoTextButtonVariant::secondary, false);
    dialog->addButton(QStringLiteral("Add category"), VeltoTextButtonVariant::primary, true);
    closeOnRequest(root, dialog);
    const QVariant answer = co_await showPopup(root, dialog, QStringLiteral("addCategoryDecision"), true);
    if (!answer.toBool() || !root)
        co_return;
    root->popUntil(&Navigator::isFirst);
    // The editor may sit on another navigator than the dialog (the export
    // module's): it goes too, or the page would open under its backdrop.
    if (from) {
        if (Navigator *holder = Navigator::of(from); holder && holder != root.data())
            closeRouteHolding(*holder, from);
    }
    if (showExportSettings)
        showExportSettings();
}

} // namespace velto
