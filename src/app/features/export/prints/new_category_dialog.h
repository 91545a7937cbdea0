#pragma once

#include <QPointer>
#include <functional>
#include <qcoro/qcorotask.h>

namespace velto {

class Navigator;

// "Add a New Category?": Cancel closes it; "Add category" closes every
// route above the first one of the root navigator (this dialog and the
// print editor under it) and then opens the export categories page
// (`showExportSettings`). Completes when the dialog has closed.
QCoro::Task<void> showDecisionDialog(QPointer<Navigator> root, std::function<void()> showExportSettings);

} // namespace velto
