/*
 * Takes the user from the press that opens the print settings to a started print or a queued
 * session. Defaults are first filled into the shared export data, then the dialog is built from
 * cards that edit that data and ask for a rebuild after a change. Print and Add to queue each
 * claim the DAW work, capture the session, and go on only if the dialog is still on top. All of
 * this runs in coroutines during which the dialog or its navigator may vanish, so both are held by
 * guarded pointers and checked again after a wait.
 */
#include "features/export/prints/print_preparation_dialog.h"

#include "core/logging/log.h"
#include "core/models/audio_format_list.h"
#include "core/models/deployment.h"
#include "core/models/export_data_model.h"
#include "core/services/marketing_events.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "features/export/prints/audio_format_section.h"
#include "features/export/prints/capture_export_session.h"
#include "features/export/prints/file_settings_section.h"
#include "features/export/prints/location_settings_card.h"
#include "features/export/prints/print_widgets.h"
#include "features/export/prints/time_range_section.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/screen_tab_order.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/velto_text_button.h"
#include "state/state_value.h"
#include "core/models/deployment.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "core/models/deployment.h"
#include "state/state_container.h"
#include "state/daw_work.h"
#include "state/utility_states.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velto {

// Fills in what the dialog needs and reports which choices are locked. The references into the
// state are used again after the wait, so the state must outlive this coroutine; the seams are
// taken by value and live in its frame.
QCoro::Task<PreparationFlags> preparePrintSettings(StateContainer &state, PrintSettingsSeams seams)
{
    UtilityStates &utility = state.utilityStatesProvider();
    SessionInfoNotifier &session = state.sessionInfoProvider();
    AudioFormatList &formats = state.exportAudioFormatsProvider().value();
    ExportDataModel &data = state.exportProvider().value();

    // Formats are seeded only when there are none, so the user's own list survives reopening the
    // dialog.
    if (formats.formats.empty()) {
        if (utility.daw() == RunningDaw::protools) {
            // An unread session (no bit depth, no rate) keeps the format's own values.
            MultipleAudioFormatModel::Init init{.audioFormat = AudioFormat::wav,
                                                .fileFormat = FileFormat::interleaved,
                                                .includeMp3 = false,
                                                .mp3Quality = MP3Quality::high,
                                                .normalize = Normalize::off,
                                                .routeOutput = data.routeOutput};
            if (const std::optional<int> bits = session.getSessionBitDepth(); bits && *bits > 0)
                init.bitDepth = *bits;
            if (session.sampleRate() > 0)
                init.sampleRate = session.sampleRate();
            formats.addAudioF(MultipleAudioFormatModel(init));
        } else {
            formats.addAudioFormat();
        }
    }
    if (!data.location)
        data.location = LocationModel(true, QString());

    if (utility.currentDaw() == Daw::protools) {
        // Unlike the formats above, these values are overwritten on each opening, provided the
        // session reports a positive one.
        if (const std::optional<int> bits = session.getSessionBitDepth(); bits && *bits > 0)
            data.setBitDepth(*bits);
        if (session.sampleRate() > 0)
            data.setSampleRate(session.sampleRate());
        RouteOutputNotifier &routes = state.routeOutputProvider();
        if (routes.exportOutputs().isEmpty() && seams.readExportOutputs) {
            // A coroutine lambda reads its captures from the closure object, so the callable has
            // to stay alive until its task is done.
            auto read = seams.readExportOutputs;
            const RouteOutputList outputs = co_await read();
            routes.setRouteOutputsExport(outputs);
        }
        // Checked after the read, so outputs that have just arrived can supply the default. A
        // route already chosen is kept.
        if (!data.routeOutput && !routes.exportOutputs().isEmpty())
            data.routeOutput = routes.exportOutputs().first();
    }

    PreparationFlags flags;
    bool notExportable = false;
    // The two tests cover different prints: the solo flag is looked at on every print,
    // exportability only on selected ones. One unselected print without the solo flag is enough to
    // set `anyMute` and lock the master choice below.
    for (const PrintModel &p : data.prints()) {
        if (!p.isSetSoloExport)
            flags.anyMute = true;
        if (p.selected && p.isNotExportable())
            notExportable = true;
    }
    if (notExportable || flags.anyMute) {
        data.setMasterLogic();
        flags.masterChangeable = false;
        logDebug(QStringLiteral("Not exportable tracks selected in this print."));
    }
    co_return flags;
}

// Builds the cards in a scroll area above a fixed footer. The cards share one callback that queues
// a rebuild, and the first refresh runs directly at the end, when all of them exist.
PrintPreparationDialog::PrintPreparationDialog(StateContainer &state, PrintSettingsSeams seams,
                                               PreparationFlags flags, QWidget *parent)
    : QFrame(parent), m_state(state), m_seams(std::move(seams)), m_flags(flags)
{
    setObjectName(QStringLiteral("printPreparationDialog"));
    setFixedSize(800, 800);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 20);
    column->setSpacing(8);
    column->addWidget(themedLabel(QStringLiteral("Print settings"), 22, QFont::Bold, Qt::white));
    column->addWidget(themedLabel(QStringLiteral("Configure how your selected prints are bounced and where the "
                                                 "files are saved"),
                                  13, QFont::Normal, argb(kSecondaryTextColor)));

    auto rebuild = [this] { scheduleRebuild(); };
    auto *cards = new QWidget;
    m_cards = cards;
    auto *cardColumn = new QVBoxLayout(cards);
    cardColumn->setContentsMargins(0, 8, 8, 8);
    cardColumn->setSpacing(14);
    m_file = new PrintFileSettingsSection(m_state, m_seams, rebuild, m_flags.masterChangeable, m_flags.anyMute);
    cardColumn->addWidget(m_file);
    m_formats = new PrintAudioFormatSection(m_state, rebuild);
    cardColumn->addWidget(m_formats);
    // `rebuildNow` does not touch this card, so it needs no check there for a Pro Tools dialog
    // that has none.
    if (m_state.utilityStatesProvider().currentDaw() != Daw::protools) {
        m_timeRange = new PrintTimeRangeSection(m_state, m_seams, rebuild);
        cardColumn->addWidget(m_timeRange);
    }
    m_location = new LocationSettingsCard(m_state, m_seams, rebuild);
    cardColumn->addWidget(m_location);
    cardColumn->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidget(cards);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    const struct {
        QString label;
        VeltoTextButtonVariant variant;
    } buttons[] = {{QStringLiteral("Cancel"), VeltoTextButtonVariant::secondary},
                   {QStringLiteral("Add to queue"), VeltoTextButtonVariant::ghost},
                   {QStringLiteral("Print"), VeltoTextButtonVariant::primary}};
    // The connections below pick buttons by index, so this order must stay Cancel, Add to queue,
    // Print.
    for (const auto &b : buttons) {
        auto *button = new VeltoTextButton(b.label, b.variant, Sizes::md);
        button->setObjectName(b.label);
        footer->addWidget(button);
        m_buttons << button;
    }
    connect(m_buttons[0], &QAbstractButton::clicked, this, [this] { cancel(); });
    connect(m_buttons[1], &QAbstractButton::clicked, this,
            [this] { spawnGuarded(addToQueue(), QStringLiteral("addToQueue")); });
    connect(m_buttons[2], &QAbstractButton::clicked, this,
            [this] { spawnGuarded(print(), QStringLiteral("print")); });
    column->addLayout(footer);
    rebuildNow();
}

void PrintPreparationDialog::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Once, when it opens; shown again (its module back in sight) the
    // keyboard stays where it was left.
    if (m_opened)
        return;
    m_opened = true;
    const QWidget *focus = QApplication::focusWidget();
    // A field inside the dialog that already has the keyboard keeps it.
    if (focus && isAncestorOf(focus))
        return;
    if (QWidget *first = nextInScreenTabOrder(m_cards, nullptr, true))
        first->setFocus(Qt::PopupFocusReason);
}

VeltoTextButton *PrintPreparationDialog::button(const QString &label) const
{
    for (VeltoTextButton *b : m_buttons)
        if (b->text() == label)
            return b;
    return nullptr;
}

// False once the dialog has left the navigator, and also while something else lies over it. The
// coroutines ask this after a wait, to avoid acting for a dialog the user has moved on from.
bool PrintPreparationDialog::stillShown() const
{
    const Navigator *nav = Navigator::of(this);
    return nav && nav->top().widget == this;
}

// Merges requests: three changes in one handler lead to one rebuild. The queued call runs after
// the current handler has returned, so a card is not refreshed in the middle of its own signal,
// and Qt drops the call if the dialog is destroyed first.
void PrintPreparationDialog::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QMetaObject::invokeMethod(this, [this] { rebuildNow(); }, Qt::QueuedConnection);
}

void PrintPreparationDialog::rebuildNow()
{
    // Cleared before the refreshes, so a change made during them can queue another rebuild.
    m_rebuildPending = false;
    // The bounce reads the formats from the export data.
    m_state.exportProvider()->multipleAudioFormats = m_state.exportAudioFormatsProvider()->formats;
    clampedAudioFormatIndex(m_state);
    m_file->refresh();
    m_formats->refresh();
    m_location->refresh();
}

namespace {
// The bounce page over the print run: the one under way, or a new one;
// null when none could be shown.
QWidget *showBouncePage(StateContainer &state, const PrintSettingsSeams &seams)
{
    Navigator *exportNav = seams.exportNavigator ? seams.exportNavigator() : nullptr;
    // One bounce page: it shows the run under way, or starts one.
    if (!exportNav || !seams.makeBouncePage || exportNav->holds(QStringLiteral("ExportedPrints")))
        return nullptr;
    QWidget *page = seams.makeBouncePage();
    if (!page) {
        logDebug(QStringLiteral("Print refused: ") + state.dawWorkProvider().refusal(), LogLevel::error);
        return nullptr;
    }
    // The name has to be the one `holds` asks for above, or a second page could be pushed.
    exportNav->push(page, QStringLiteral("ExportedPrints"));
    return page;
}

} // namespace

// Uses its parameters and no member, so it can finish after the dialog is gone; `self` is then
// null and the message is skipped. Only a VeltoError becomes a false result, and other exceptions
// pass on to the awaiting coroutine.
QCoro::Task<bool> PrintPreparationDialog::captureOrTell(QPointer<PrintPreparationDialog> self, StateContainer &state,
                                                       CaptureCaller caller, PrintSettingsSeams seams)
{
    try {
        co_await captureExportSession(state, caller, std::move(seams));
    } catch (const VeltoError &e) {
        // Nothing was queued: the user reads why, the dialog stays.
        logDebug(QStringLiteral("The session was not queued: ") + errorText(e));
        if (self)
            SnackBar::show(self, errorText(e), SnackBar::Tone::failure);
        co_return false;
    }
    co_return true;
}

// State and seams are copied into locals first, because the dialog may be destroyed during the
// wait or by its own close request. After either, members may be reached only through a checked
// `self`.
QCoro::Task<void> PrintPreparationDialog::print()
{
    QPointer<PrintPreparationDialog> self(this);
    StateContainer *state = &m_state;
    const PrintSettingsSeams seams = m_seams;
    DawWork &work = state->dawWorkProvider();
    if (work.busy()) {
        // One run at a time: the print run under way is shown again (the
        // message goes over its page), any other work is named over the
        // dialog, which stays.
        const QString refusal = work.refusal();
        logInfo(QStringLiteral("Print refused: ") + refusal);
        if (!work.runs(DawWork::printRunName())) {
            SnackBar::show(this, refusal, SnackBar::Tone::failure);
            co_return;
        }
        // Closing comes before the page is shown, because the handler goes through `popIfTop` and
        // a page pushed on the same navigator would then be on top.
        emit closeRequested();
        if (QWidget *page = showBouncePage(*state, seams))
            SnackBar::show(page, refusal, SnackBar::Tone::failure);
        co_return;
    }
    // Declared outside the block so that the claim ends with the block while the result stays. The
    // bounce page starts a run of its own, so the claim must be gone before it is made.
    bool captured = false;
    {
        // Reading the Logic project's path drives Logic: held meanwhile.
        DawWork::Claim claim = work.claim(QStringLiteral("Preparing the print"));
        captured = co_await captureOrTell(self, *state, CaptureCaller::print, seams);
    }
    // Stops if the capture failed, the dialog was destroyed, or it is no longer on top, for
    // example after Cancel was pressed during the wait.
    if (!captured || !self || !self->stillShown())
        co_return;
    emit self->closeRequested();
    showBouncePage(*state, seams);
}

QCoro::Task<void> PrintPreparationDialog::addToQueue()
{
    QPointer<PrintPreparationDialog> self(this);
    StateContainer *state = &m_state;
    const PrintSettingsSeams seams = m_seams;
    DawWork &work = state->dawWorkProvider();
    DawWork::Claim claim = work.claim(QStringLiteral("Adding the session to the queue"));
    // Here the claim itself is the test: an empty one means other work holds the DAW, and nothing
    // has been changed yet.
    if (!claim) {
        SnackBar::show(this, work.refusal(), SnackBar::Tone::failure);
        co_return;
    }
    const std::optional<QString> token = seams.accessToken ? seams.accessToken() : std::nullopt;
    // Spawned and not awaited, so a slow or failing request does not hold up the queueing. Without
    // a token or preferences only a log line is written.
    if (token && seams.preferences)
        spawnGuarded(sendBrevoEvent(state->deploymentProvider().value().domainName, *token,
                                    QStringLiteral("export_add_to_queue_clicked"), *seams.preferences),
                     QStringLiteral("sendBrevoEvent"));
    else
        logDebug(QStringLiteral("Error event"));
    const bool captured = co_await captureOrTell(self, *state, CaptureCaller::addToQueue, seams);
    // Given back by hand, since the claim would otherwise last until the coroutine ends, with the
    // session chooser opened while it is held.
    claim.release();
    if (!captured || !self || !self->stillShown())
        co_return;
    const bool proTools = state->utilityStatesProvider().daw() == RunningDaw::protools;
    // A chooser that was not supplied is skipped, and the dialog still closes.
    const auto chooser = proTools ? seams.sessionDialogProToolsBatch : seams.sessionDialogLogicPro;
    if (chooser)
        chooser();
    emit self->closeRequested();
}

void PrintPreparationDialog::cancel()
{
    emit closeRequested();
}

void PrintPreparationDialog::paintEvent(QPaintEvent *)
{
    paintDialogCard(this);
}

// Opens the dialog in two stages, with a wait between them in which nothing is on screen yet.
// Looking for a shown dialog is therefore not enough, and a flag covers the preparing stage.
QCoro::Task<void> showPrintPreparationDialog(StateContainer &state, PrintSettingsSeams seams,
                                             QPointer<Navigator> navigator)
{
    // One print settings dialog: a second press while it is prepared or
    // shown opens none.
    if (!navigator || navigator->holds(QStringLiteral("printSettings")))
        co_return;
    // The flag is a property of the navigator, so separate calls see it and it disappears together
    // with the navigator.
    static constexpr char kPreparing[] = "veltoPrintSettingsPreparing";
    if (navigator->property(kPreparing).toBool())
        co_return;
    navigator->setProperty(kPreparing, true);
    PreparationFlags flags;
    try {
        // Passes a copy of the seams, as the dialog takes the original below.
        flags = co_await preparePrintSettings(state, seams);
    } catch (...) {
        // Without this reset, one failed preparation would keep the dialog from ever opening again
        // on this navigator.
        if (navigator)
            navigator->setProperty(kPreparing, false);
        throw;
    }
    // The navigator may have been destroyed during the preparation, and its flag with it.
    if (!navigator)
        co_return;
    navigator->setProperty(kPreparing, false);
    // Asked a second time, because something may have been pushed under this name during the wait.
    if (navigator->holds(QStringLiteral("printSettings")))
        co_return;
    auto *dialog = new PrintPreparationDialog(state, std::move(seams), flags);
    QPointer<Navigator> nav = navigator;
    // With the dialog as context the connection ends when it is destroyed, so the raw pointer in
    // the lambda is not used afterwards.
    QObject::connect(dialog, &PrintPreparationDialog::closeRequested, dialog, [nav, dialog] { popIfTop(nav, dialog); });
    const QVariant unused = co_await showPopup(navigator, dialog, QStringLiteral("printSettings"), true);
    Q_UNUSED(unused);
}

} // namespace velto
