/*
 * Runs a write and shows on a label why it failed. saveOrSay turns a VeltoError into a log entry,
 * the label's text and a false result, and a later success clears and hides the label.
 */
#include "shared/widgets/save_problem.h"

#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "shared/theme/velto_theme.h"

namespace velto {

SaveProblemLabel::SaveProblemLabel(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("saveProblem"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    QPalette p = palette();
    // QLabel draws its text in the WindowText colour.
    p.setColor(QPalette::WindowText, currentTheme().scheme.error);
    setPalette(p);
    hide();
}

void SaveProblemLabel::say(const QString &reason)
{
    const QString shown = QStringLiteral("Not saved: ") + reason;
    setText(shown);
    setAccessibleName(shown);
    show();
}

void SaveProblemLabel::clearProblem()
{
    clear();
    setAccessibleName(QString());
    hide();
}

// Only VeltoError is caught; another exception passes to the caller and leaves the label as it
// was. Without a label the failure is still logged.
bool saveOrSay(SaveProblemLabel *label, const std::function<void()> &write)
{
    try {
        write();
    } catch (const VeltoError &e) {
        logDebug(QStringLiteral("Not saved: ") + errorText(e), LogLevel::error);
        if (label)
            label->say(errorText(e));
        return false;
    }
    if (label)
        label->clearProblem();
    return true;
}

} // namespace velto
