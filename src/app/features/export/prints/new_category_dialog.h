#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcoro/qcorotask.h>

namespace velto {

class Navigator;

// "Add a New Category?": Cancel closes it; "Add category" closes every
// route above the first one of the root navigator (this dialog, and the
// print editor when it is there) and the print editor that holds `from` on
// whichever navigator holds it (the export module's, when the editor was
// opened there), and then opens the export categories page
// (`showExportSettings`). Completes when the dialog has closed.
QCoro::Task<void> showDecisionDialog(QPointer<Navigator> root, QPointer<QWidget> from,
                                     std::function<void()> showExportSettings);

} // namespace velto
