/*
 * Feeds the print queue panel from the queued export sessions and carries out its actions. Names,
 * chips and the queue's size are read from the session notifier at each call, so the panel keeps
 * no copy of the queue. Deleting first passes through refuse() with the reason from
 * whilePrinting(), while printing and recalling are handed to coroutines elsewhere.
 */
#include "features/export/queue/export_queue_panel.h"

#include "features/export/queue/export_queue_panel_steps.h"
#include "features/export/queue/export_queue_recall.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_icons.h"
#include "state/export_session_state_notifier.h"
#include "state/state_container.h"
#include "state/daw_work.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace velto {

namespace {

QWidget *chip(VeltoIcon icon, const QString &text, QWidget *parent)
{
    const QColor color = appTheme().secondaryLabel;
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("infoChip"));
    box->setMaximumWidth(200);
    // The style is bound to the object name, so the background and rounding apply to the frame and
    // not to the labels inside it.
    box->setStyleSheet(QStringLiteral("#infoChip { background: rgba(255,255,255,18); border-radius: 6px; }"));
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(6, 2, 6, 2);
    line->setSpacing(4);
    auto *glyph = new QLabel(box);
    glyph->setPixmap(veltoIconPixmap(icon, 12, color));
    line->addWidget(glyph);
    auto *label = new QLabel(text, box);
    label->setObjectName(QStringLiteral("chipText"));
    // Folder and route names are shown literally; by default a label would render text that looks
    // like markup.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(color.name()));
    line->addWidget(label, 1);
    return box;
}

} // namespace

// --- the export panel --------------------------------------------------------------

BatchSessions::BatchSessions(StateContainer &state, ExportQueuePanelSteps &steps, QWidget *parent)
    : QueuePanel(QStringLiteral("Print queue"), parent), m_state(state), m_steps(steps)
{
    watch(&state.exportSessionStateProvider());
}

int BatchSessions::queueSize() const { return int(m_state.exportSessionStateProvider().sessions().size()); }

// An index outside the queue gives an empty name instead of failing.
QString BatchSessions::sessionName(int index) const
{
    const auto &sessions = m_state.exportSessionStateProvider().sessions();
    return index >= 0 && index < sessions.size() ? sessions[index].sessionName : QString();
}

// Gives three texts in a fixed order, print count, folder and route, or none for an index outside
// the queue. rowDetails() depends on both.
QStringList BatchSessions::chipTexts(int index) const
{
    const auto &sessions = m_state.exportSessionStateProvider().sessions();
    if (index < 0 || index >= sessions.size())
        return {};
    const ExportDataModel &data = sessions[index].exportData;
    int selected = 0;
    // Only selected prints count: of three with the middle one off, the chip says "2 prints".
    for (const PrintModel &print : data.prints())
        selected += print.selected ? 1 : 0;
    QString folder = QStringLiteral("N/A");
    if (data.location)
        folder = data.location->isSessionFolder ? QStringLiteral("Session Folder")
                                                : data.location->customDirectory.section(u'/', -1);
    const QString route = data.routeOutput ? data.routeOutput->getDisplayName() : QStringLiteral("N/A");
    return {QString::number(selected) + QStringLiteral(" prints"), folder, route};
}

QWidget *BatchSessions::rowDetails(int index, QWidget *parent) const
{
    auto *box = new QWidget(parent);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    const QStringList texts = chipTexts(index);
    // Paired with the chip texts by position, so a new text needs an icon here too, or the loop
    // reads past the array. With no texts the row holds just the stretch.
    const VeltoIcon icons[] = {VeltoIcon::printer, VeltoIcon::folder, VeltoIcon::moveTo};
    for (qsizetype i = 0; i < texts.size(); ++i)
        line->addWidget(chip(icons[i], texts[i], box));
    line->addStretch(1);
    return box;
}

QCoro::Task<void> BatchSessions::runAll()
{
    // A start that did not happen fails with the reason, which the panel
    // shows.
    QPointer<QWidget> context(this);
    co_await m_steps.printQueue(context);
}

// An empty text means deleting is allowed. Only a print run gives a reason; other work doesn't
// block it.
QString BatchSessions::whilePrinting() const
{
    const DawWork &work = m_state.dawWorkProvider();
    return work.runs(DawWork::printRunName()) ? work.refusal() : QString();
}

void BatchSessions::deleteAll()
{
    if (!refuse(whilePrinting()))
        m_state.exportSessionStateProvider().clearSessions();
}

// Held back during a print run like deleteAll(), so the queue doesn't shrink under the run.
void BatchSessions::deleteSession(int index)
{
    if (!refuse(whilePrinting()))
        m_state.exportSessionStateProvider().removeAt(index);
}

QCoro::Task<void> BatchSessions::recallSession(int index) { co_await recallExportSession(m_state, m_steps, index); }

} // namespace velto
