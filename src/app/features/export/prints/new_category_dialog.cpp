#include "features/export/prints/new_category_dialog.h"

#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"

namespace velto {

QCoro::Task<void> showDecisionDialog(QPointer<Navigator> root, std::function<void()> showExportSettings)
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
    if (showExportSettings)
        showExportSettings();
}

} // namespace velto
