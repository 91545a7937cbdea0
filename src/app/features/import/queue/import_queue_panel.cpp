/*
 * Presents the queued import sessions as panel rows and passes the user's actions on. Row count,
 * names and track counts are read from the session notifier on each call, so no copy of the queue
 * has to be kept in step. Running and recalling are coroutines that hand the work to the panel
 * steps, while the two delete actions first check that no import run holds the DAW.
 */
#include "features/import/queue/import_queue_panel.h"

#include "features/import/queue/queue_panel_steps.h"
#include "features/import/queue/queue_recall.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/snack_bar.h"
#include "state/daw_work.h"
#include "state/import_session_state_notifier.h"
#include "state/state_container.h"

#include <QLabel>
#include <QPointer>

namespace velto {

// --- the import panel --------------------------------------------------------------

BatchSessionsImport::BatchSessionsImport(StateContainer &state, QueuePanelSteps &steps, PreferenceStore &preferences,
                                         QWidget *parent)
    : QueuePanel(QStringLiteral("Import all"), parent), m_state(state), m_steps(steps), m_preferences(preferences)
{
    // The notifier watched here is the one source of everything the rows show.
    watch(&state.importSessionStateProvider());
}

int BatchSessionsImport::queueSize() const { return int(m_state.importSessionStateProvider().sessions().size()); }

QString BatchSessionsImport::sessionName(int index) const
{
    // A row index can be stale once the queue has shrunk, so one out of range gives an empty name
    // instead of reading past the end.
    const auto &sessions = m_state.importSessionStateProvider().sessions();
    return index >= 0 && index < sessions.size() ? sessions[index].sessionName : QString();
}

QWidget *BatchSessionsImport::rowDetails(int index, QWidget *parent) const
{
    const auto &sessions = m_state.importSessionStateProvider().sessions();
    const qsizetype tracks = index >= 0 && index < sessions.size() ? sessions[index].importData.tracks.size() : 0;
    auto *label = new QLabel(QString::number(tracks) + QStringLiteral(" tracks"), parent);
    label->setObjectName(QStringLiteral("rowDetails"));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(appTheme().secondaryLabel.name()));
    return label;
}

QCoro::Task<void> BatchSessionsImport::runAll()
{
    // The QPointer turns null if the panel is destroyed while the queue page is open, which a raw
    // pointer held across the await would not show.
    QPointer<QWidget> context(this);
    co_await m_steps.openImportQueue(context);
}

QString BatchSessionsImport::whileImporting() const
{
    // Only work claimed under the import run's name counts here; other DAW work gives empty text.
    const DawWork &work = m_state.dawWorkProvider();
    return work.runs(DawWork::importRunName()) ? work.refusal() : QString();
}

void BatchSessionsImport::deleteAll()
{
    if (refuse(whileImporting()))
        return;
    m_state.importSessionStateProvider().clearSessions();
    SnackBar::show(this, QStringLiteral("All import sessions cleared"), SnackBar::Tone::confirmation);
}

void BatchSessionsImport::deleteSession(int index)
{
    if (refuse(whileImporting()))
        return;
    // The name has to be read before the removal: afterwards the same index belongs to the
    // following entry or to none.
    const QString name = sessionName(index);
    m_state.importSessionStateProvider().removeAt(index);
    SnackBar::show(this, QStringLiteral("Deleted session: ") + name, SnackBar::Tone::confirmation);
}

QCoro::Task<void> BatchSessionsImport::recallSession(int index)
{
    QPointer<QWidget> context(this);
    co_await recallImportSession(m_state, m_steps, index, context, m_preferences);
}

} // namespace velto
