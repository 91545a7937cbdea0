/*
 * Shows how many prints are selected and offers the two actions on that selection. The export
 * provider's change signal drives rebuild(), which recounts the prints, hides the bar when there
 * are none and enables both buttons only with a selection. Each button spawns a coroutine: one
 * asks before it removes the selected prints, the other reads missing Pro Tools outputs before it
 * opens the preparation dialog. Both can outlive the footer while they wait, so they look at a
 * guarded pointer before they touch members again.
 */
#include "features/export/screen/command_footer.h"

#include "core/daw/outputs/outputs_reading.h"
#include "core/logging/log.h"
#include "core/models/export_data_model.h"
#include "core/utils/task_spawner.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/apple_hig_theme.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_checkbox.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_text_button.h"
#include "state/outputs_state.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace velto {

CommandFooter::CommandFooter(StateContainer &state, ExportScreenServices services, QString trailing, QWidget *parent)
    : QWidget(parent), m_state(state), m_services(std::move(services))
{
    setObjectName(QStringLiteral("CommandFooter"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#CommandFooter { background: %1; border-radius: 14px; }")
                      .arg(appTheme().elevatedBackground.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    m_count = themedLabel(QString(), 13, QFont::Normal, appTheme().label, this);
    m_count->setObjectName(QStringLiteral("selectionCount"));
    row->addWidget(m_count);
    row->addSpacing(12);
    row->addWidget(themedLabel(trailing, 14, QFont::Normal, appTheme().label, this));
    row->addStretch(1);
    m_clear = new VeltoTextButton(QStringLiteral("Clear selected"), VeltoTextButtonVariant::secondary, Sizes::md, this);
    VeltoTextButton::Options forward;
    forward.label = QStringLiteral("Set parameters");
    forward.trailingIcon = veltoIcon(VeltoIcon::chevronRight, appTheme().label);
    m_setParameters = new VeltoTextButton(forward, this);
    row->addWidget(m_clear);
    row->addSpacing(10);
    row->addWidget(m_setParameters);
    QPointer<CommandFooter> self(this);
    connect(m_clear, &VeltoTextButton::clicked, this, [self] {
        if (self)
            spawnGuarded(self->showDeleteDialog(), QStringLiteral("CommandFooter.delete"));
    });
    connect(m_setParameters, &VeltoTextButton::clicked, this, [self] {
        if (self)
            spawnGuarded(self->setParameters(), QStringLiteral("CommandFooter.setParameters"));
    });
    connect(&state.exportProvider(), &StateHolder::changed, this, &CommandFooter::rebuild);
    // The signal reports later changes only, so this first call sets the text, visibility and
    // buttons. It needs the label and both buttons to exist already.
    rebuild();
}

QString CommandFooter::countText() const { return m_count->text(); }

void CommandFooter::rebuild()
{
    const auto &prints = m_state.exportProvider()->prints();
    // Without prints the whole bar hides itself; with 5 prints of which 2 are selected it reads "2
    // of 5 prints selected".
    setVisible(!prints.isEmpty());
    qsizetype selected = 0;
    for (const PrintModel &p : prints)
        selected += p.selected ? 1 : 0;
    m_count->setText(QString::number(selected) + QStringLiteral(" of ") + QString::number(prints.size()) +
                     QStringLiteral(" prints selected"));
    const bool any = selected > 0;
    m_clear->setEnabled(any);
    m_setParameters->setEnabled(any);
}

QCoro::Task<void> CommandFooter::showDeleteDialog()
{
    // The method is public and can be called without a click, so it checks the button's own
    // condition again: no prints or no selection means no dialog.
    if (m_state.exportProvider()->prints().isEmpty() || !m_clear->isEnabled())
        co_return;
    QPointer<CommandFooter> self(this);
    QPointer<Navigator> navigator = Navigator::of(this);
    // Tested before the dialog is created, since without a navigator nothing would show it or take
    // it over.
    if (!navigator)
        co_return;
    auto *dialog = new AlertDialog(QStringLiteral("Delete selected prints"));
    dialog->addText(QStringLiteral("Are you sure you want to delete the selected prints?"));
    auto *row = new QWidget(dialog);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    // The box starts from the last choice, which the footer keeps for as long as it lives.
    auto *box = new VeltoCheckbox(m_deleteFavorites, row);
    box->setObjectName(QStringLiteral("deleteFavorites"));
    box->setAccessibleName(QStringLiteral("Delete selected favorite prints too"));
    rowLayout->addWidget(box);
    rowLayout->addWidget(
        themedLabel(QStringLiteral("Delete selected favorite prints too"), 13, QFont::Normal, appTheme().label, row));
    rowLayout->addStretch(1);
    dialog->addContent(row);
    // The choice is stored at the moment of the toggle, not on "Delete", so it is also kept when
    // the dialog is cancelled.
    connect(box, &VeltoCheckbox::toggled, this, [this](bool value) {
        logDebug(QStringLiteral("Delete favorite prints: ") + (value ? QStringLiteral("true") : QStringLiteral("false")));
        m_deleteFavorites = value;
    });
    dialog->addButton(QStringLiteral("Cancel"), VeltoTextButtonVariant::secondary, false);
    dialog->addButton(QStringLiteral("Delete"), VeltoTextButtonVariant::primary, true);
    closeOnRequest(navigator, dialog);
    const QVariant answer = co_await showPopup(navigator, dialog, QStringLiteral("DeletePrintsDialog"), true);
    // The footer is checked first because the wait may have outlived it. An answer without a value
    // converts to false, so nothing is removed then.
    if (!self || !answer.toBool())
        co_return;
    // Works on the selection as it is now, after the dialog has closed, not as it was when the
    // dialog opened.
    m_state.exportProvider()->removeSelectedPrints(m_deleteFavorites);
}

QCoro::Task<void> CommandFooter::setParameters()
{
    QPointer<CommandFooter> self(this);
    // Only Pro Tools with no outputs held yet needs the reading; in other cases the dialog opens
    // straight away.
    if (m_state.utilityStatesProvider().currentDaw() == Daw::protools &&
        m_state.routeOutputProvider().exportOutputs().isEmpty()) {
        // Only the outputs' own read error is absorbed here. Another exception leaves the
        // coroutine, and the dialog does not open.
        try {
            // Kept in this frame: the footer may go while it reads.
            const std::function<QCoro::Task<void>()> read = m_services.readExportOutputs;
            if (read)
                co_await read();
        } catch (const ExportOutputsReadError &e) {
            // The error panel has said it; the dialog opens without sources.
            logDebug(errorText(e), LogLevel::error);
        }
    }
    // self has to be tested first, because m_services is a member of the footer that may be gone.
    if (self && m_services.showPrintPreparationDialog)
        m_services.showPrintPreparationDialog(this);
}

} // namespace velto
