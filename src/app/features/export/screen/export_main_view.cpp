/*
 * Keeps the prints area in step with three state holders: the export data, the session info and
 * the utility states. A change in one of them goes through scheduleRebuild to rebuildNow, which
 * throws away the empty state and the session-changed card and builds again whichever the state
 * now calls for, while the prints widget underneath stays for the life of the view. Button presses
 * go the other way: they write to the holders or call a function of ExportScreenServices, and a
 * function that was not supplied is skipped. Where a new session is opened, outputs, tracks and
 * prints are cleared first, because openExportSession replaces this screen.
 */
#include "features/export/shortcut_prints/shortcut_hot_keys.h"
#include "features/export/screen/export_main_view.h"

#include "core/logging/log.h"
#include "core/models/export_data_model.h"
#include "core/utils/task_spawner.h"
#include "shared/widgets/escape_closes.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/key_press.h"
#include "shared/widgets/single_press.h"
#include "shared/theme/apple_hig_theme.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_text_button.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace velto {

// Logic Pro gets its own text without the inverse shortcut; every other value gets the general
// one. buildEmptyState asks for the text only when a DAW was found.
QString shortcutHelpText(RunningDaw daw)
{
    // The keys of the platform the program runs on.
    const QStringList keys = ShortcutHotKeys::keyTexts();
    // The positions are a contract with ShortcutHotKeys::keyTexts: 0 grouped, 1 inverse, 2
    // individual. The list must hold at least three entries, since at() does not allow an index
    // past the end, and a changed order there would put the wrong keys in the help.
    const QString &grouped = keys.at(0);
    const QString &inverse = keys.at(1);
    const QString &individual = keys.at(2);
    if (daw == RunningDaw::logic) {
        return QStringLiteral(
                   "In Logic Pro, select the stems you want to export then use one of these methods:\n\n"
                   "    \u2022 %1 on selected stems or stacks to create a single grouped print and export all these "
                   "tracks as a single file.\n"
                   "    \u2022 %2 on selected stems to create a print that will export these tracks as individual "
                   "files.\n\n"
                   "    Note: Only tracks that are visible in the Track View will be included in the print created with "
                   "these shortcuts.\n")
            .arg(grouped, individual);
    }
    // The arguments follow the placeholders, not the order of the list: %1 grouped, %2 individual,
    // %3 inverse. %2 appears twice, and the one arg call fills both places.
    return QStringLiteral(
               "In your DAW, select the stems (or even entire folders if you\u2019re on Pro Tools) you want to export "
               "then use one of these methods:\n\n"
               "    \u2022 %1 on selected stems or folders to create a single grouped print and export all these "
               "tracks as a single file.\n"
               "    \u2022 %2 on selected stems to create a print that will export these tracks as individual files.\n"
               "    \u2022 %3 on selected stems or folders to create a single grouped print that included everything "
               "BUT the selected items.\n\n"
               "On routing folders, %2 has two behaviours:\n"
               "    \u2022 On a single folder, it prints all tracks inside as single files.\n"
               "    \u2022 On multiple routing folders, it prints each one as a group. \n")
        .arg(grouped, individual, inverse);
}

// --- the plain list of prints ------------------------------------------------------

namespace {
// One line of the plain list. Mouse, keyboard and accessibility presses all end in the same
// callback, so a change to what a press does belongs in the callback and not in one of the three
// handlers.
class PrintRow : public QLabel {
public:
    PrintRow(const QString &text, std::function<void()> onClick, QWidget *parent)
        : QLabel(text, parent), m_onClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("printRow"));
        // The text holds the print's name. QLabel would otherwise guess the format, and a name
        // such as "<b>Kick</b>" would be drawn as bold text instead of as typed.
        setTextFormat(Qt::PlainText);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(36);
        setContentsMargins(12, 0, 12, 0);
        setAccessibleControl(this, QString(),
                             {.role = QAccessible::Button,
                              .press =
                                  [this] {
                                      if (m_onClick)
                                          m_onClick();
                                  },
                              .name = [this] { return QLabel::text(); }});
        // A press toggles the print: a double click is one press, not two
        // toggles that cancel out.
        actOnSinglePress(this, [this] {
            if (m_onClick)
                m_onClick();
        });
        actOnKeys(this, [this] {
            if (m_onClick)
                m_onClick();
        });
    }

private:
    // May be empty; each handler tests it first, because calling an empty std::function throws.
    std::function<void()> m_onClick;
};
} // namespace

PlainPrintsList::PlainPrintsList(StateContainer &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("PlainPrintsList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 90);
    column->setSpacing(6);
    // Later changes arrive through the signal; the direct call below fills the list with the
    // prints that already exist.
    connect(&state.exportProvider(), &StateHolder::changed, this, &PlainPrintsList::rebuild);
    rebuild();
}

// Gives the texts as shown, selection mark included, in the order the rows were made, which is the
// order of the prints. Rows are found by object name, so renaming "printRow" in PrintRow must be
// matched here.
QStringList PlainPrintsList::rows() const
{
    QStringList out;
    for (auto *row : findChildren<QLabel *>(QStringLiteral("printRow"), Qt::FindDirectChildrenOnly))
        out << row->text();
    return out;
}

// An index outside the prints is ignored: with three prints, 0 to 2 toggle and -1 or 3 do nothing.
void PlainPrintsList::toggle(int index)
{
    auto &data = m_state.exportProvider().value();
    if (index >= 0 && index < data.prints().size())
        data.print(index).toggleSelected();
}

// Makes all rows anew instead of updating them, so a row's index always belongs to the prints as
// they were at the last rebuild.
void PlainPrintsList::rebuild()
{
    auto *column = static_cast<QVBoxLayout *>(layout());
    // takeAt hands over the layout item but deleting that item leaves its widget alive, so both
    // are deleted. The stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem *item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const AppleHigTheme theme = appTheme();
    const auto &prints = m_state.exportProvider()->prints();
    for (int i = 0; i < prints.size(); ++i) {
        const PrintModel &p = prints[i];
        // A selected print named "Drums" with 3 tracks and individualTracks off reads "☑  Drums  ·
        // 3 tracks  ·  Grouped".
        const QString text = (p.selected ? QStringLiteral("☑  ") : QStringLiteral("☐  ")) + p.name + QStringLiteral("  ·  ") +
                             QString::number(p.tracks.size()) + QStringLiteral(" tracks  ·  ") +
                             (p.format.individualTracks ? QStringLiteral("Individual") : QStringLiteral("Grouped"));
        QPointer<PlainPrintsList> self(this);
        auto *row = new PrintRow(text, [self, i] {
            if (self)
                self->toggle(i);
        }, this);
        QPalette pal = row->palette();
        pal.setColor(QPalette::WindowText, theme.label);
        row->setPalette(pal);
        column->addWidget(row);
    }
    // Takes up the spare height so that the rows stay together at the top.
    column->addStretch(1);
}

// --- the prints area -----------------------------------------------------------------

ExportMainView::ExportMainView(StateContainer &state, ExportScreenServices services, bool isRecalledSession,
                               QWidget *parent)
    : QWidget(parent), m_state(state), m_services(std::move(services)), m_isRecalledSession(isRecalledSession)
{
    setObjectName(QStringLiteral("ExportMainView"));
    m_prints = m_services.printsTable ? m_services.printsTable(this) : nullptr;
    // Covers both a missing printsTable function and one that returns null, so m_prints is set
    // before the first layout uses it.
    if (!m_prints)
        m_prints = new PlainPrintsList(state, this);
    connect(&state.exportProvider(), &StateHolder::changed, this, &ExportMainView::scheduleRebuild);
    connect(&state.sessionInfoProvider(), &StateHolder::changed, this, &ExportMainView::scheduleRebuild);
    connect(&state.utilityStatesProvider(), &StateHolder::changed, this, &ExportMainView::scheduleRebuild);
    // The first build is made directly and not requested, so the accessors already answer for the
    // current state when the constructor returns.
    rebuildNow();
}

// The common slot of the three holders. m_rebuild was given rebuildNow as its action in the
// header.
void ExportMainView::scheduleRebuild() { m_rebuild.request(); }

// Deleting the two parents also deletes their children, and every QPointer to them turns null.
// That is how emptyStateButton, hintRow and languageWarning come to return null when nothing is on
// show. Any pointer to these widgets kept across a rebuild must therefore be a QPointer too.
void ExportMainView::rebuildNow()
{
    delete m_empty.data();
    delete m_changedCard.data();
    if (m_state.exportProvider()->prints().isEmpty())
        buildEmptyState();
    // A recalled session never gets this card. The test does not depend on the prints, so the card
    // and the empty state can exist together; layoutLayers then puts the card on top.
    if (m_state.sessionInfoProvider().changedSession() && !m_isRecalledSession)
        buildChangedCard();
    layoutLayers();
}

void ExportMainView::buildEmptyState()
{
    const AppleHigTheme theme = appTheme();
    const UtilityStates &utility = m_state.utilityStatesProvider();
    const bool noDaw = utility.daw() == RunningDaw::none;
    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    auto *column = new QVBoxLayout(m_empty);
    column->setAlignment(Qt::AlignCenter);
    // The label depends first on the DAW, then on the reading: no DAW gives "Open your daw" even
    // while tracks are being read, and a found DAW gives "Refreshing tracks..." during a reading
    // and "Create custom print" otherwise. The reading alone decides whether the button is
    // enabled.
    QString label = noDaw ? QStringLiteral("Open your daw") : QStringLiteral("Create custom print");
    if (!noDaw && utility.gettingExportTracks())
        label = QStringLiteral("Refreshing tracks...");
    const bool enabled = !utility.gettingExportTracks();
    m_emptyButton = new VeltoTextButton(label, enabled ? VeltoTextButtonVariant::primary : VeltoTextButtonVariant::disabled,
                                        Sizes::lg, m_empty);
    m_emptyButton->setObjectName(QStringLiteral("emptyStateButton"));
    m_emptyButton->setEnabled(enabled);
    QPointer<ExportMainView> self(this);
    connect(m_emptyButton, &VeltoTextButton::clicked, this, [self] {
        if (self)
            spawnGuarded(self->createCustomPrint(), QStringLiteral("ExportMainView.createCustomPrint"));
    });
    column->addWidget(m_emptyButton, 0, Qt::AlignHCenter);
    column->addSpacing(10);
    // Without a DAW there is no hint and no help icon, so m_hint stays null in that state.
    if (!noDaw) {
        auto *row = new QHBoxLayout;
        m_hint = themedLabel(QStringLiteral("Alternatively, use the shortcut method for an even faster flow"), 13,
                             QFont::Normal, theme.secondaryLabel, m_empty);
        m_hint->setAlignment(Qt::AlignCenter);
        row->addWidget(m_hint);
        row->addSpacing(5);
        auto *info = new QLabel(m_empty);
        info->setObjectName(QStringLiteral("shortcutHelp"));
        info->setPixmap(veltoIconPixmap(VeltoIcon::info, 16, theme.secondaryLabel));
        // Plain text in a rich-text tooltip would lose its line breaks and
        // width; escape it and keep the breaks.
        info->setToolTip(QStringLiteral("<p style='white-space:pre-wrap; max-width:400px'>") +
                         shortcutHelpText(utility.daw()).toHtmlEscaped() + QStringLiteral("</p>"));
        row->addWidget(info);
        column->addLayout(row);
    }
    m_languageWarning = themedLabel(
        QStringLiteral("Kestro requires Pro Tools to be set to English. Please change your session language."), 13,
        QFont::Normal, theme.failure, m_empty);
    m_languageWarning->setObjectName(QStringLiteral("languageWarning"));
    m_languageWarning->setAlignment(Qt::AlignCenter);
    // Hidden explicitly, so that showing the parent below does not bring it up; only checkLanguage
    // shows it.
    m_languageWarning->hide();
    column->addSpacing(10);
    column->addWidget(m_languageWarning);
    // A child added to a widget that is already visible stays hidden until it is shown, which is
    // the case on each rebuild after the screen has opened.
    m_empty->show();
    // Runs again with every new empty state, since each one has its own warning label.
    spawnGuarded(checkLanguage(), QStringLiteral("ExportMainView.languageCheck"));
}

QCoro::Task<void> ExportMainView::checkLanguage()
{
    if (!m_services.shouldWarnProToolsNotEnglish)
        co_return;
    // A rebuild during the wait can delete this label and put another into m_languageWarning. The
    // local copy stays tied to the label this check was started for and turns null with it, and
    // after the wait nothing but this copy is used.
    QPointer<QLabel> warning = m_languageWarning;
    bool warn = false;
    try {
        warn = co_await m_services.shouldWarnProToolsNotEnglish();
    } catch (const std::exception &) {
        co_return; // a failed check shows nothing
    }
    if (warning && warn)
        warning->show();
}

void ExportMainView::buildChangedCard()
{
    const AppleHigTheme theme = appTheme();
    m_changedCard = new QWidget(this);
    m_changedCard->setObjectName(QStringLiteral("sessionChangedCard"));
    m_changedCard->setAttribute(Qt::WA_StyledBackground, true);
    // The selector names the card itself, so the labels and buttons inside do not take on the
    // background. HexArgb keeps the colour's alpha; opaque white becomes "#ffffffff".
    m_changedCard->setStyleSheet(QStringLiteral("QWidget#sessionChangedCard { background: %1; }")
                                     .arg(theme.background.name(QColor::HexArgb)));
    auto *column = new QVBoxLayout(m_changedCard);
    column->setAlignment(Qt::AlignCenter);
    auto *icon = new QLabel(m_changedCard);
    icon->setPixmap(veltoIconPixmap(VeltoIcon::refresh, 48, theme.label));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *title = themedLabel(QStringLiteral("Session Changed"), 20, QFont::DemiBold, theme.label, m_changedCard);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto *text = themedLabel(QStringLiteral("Your DAW session has been updated.\nWould you like to refresh the tracks?\n\n"
                                            "Make sure your session is fully loaded.\n\n"
                                            "This will clear all current prints and tracks."),
                             13, QFont::Normal, theme.secondaryLabel, m_changedCard);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text, 0, Qt::AlignHCenter);
    auto *buttons = new QHBoxLayout;
    buttons->setAlignment(Qt::AlignCenter);
    auto *dismiss = new VeltoTextButton(QStringLiteral("Dismiss"), VeltoTextButtonVariant::secondary, Sizes::md, m_changedCard);
    dismiss->setObjectName(QStringLiteral("Dismiss"));
    auto *refresh =
        new VeltoTextButton(QStringLiteral("Refresh session"), VeltoTextButtonVariant::primary, Sizes::md, m_changedCard);
    refresh->setObjectName(QStringLiteral("Refresh session"));
    connect(dismiss, &VeltoTextButton::clicked, this, &ExportMainView::dismissSessionChanged);
    connect(refresh, &VeltoTextButton::clicked, this, &ExportMainView::refreshSession);
    buttons->addWidget(dismiss);
    buttons->addWidget(refresh);
    column->addLayout(buttons);
    // Escape answers the question like "Dismiss".
    EscapeCloses::install(m_changedCard, this, [this] { dismissSessionChanged(); });
    m_changedCard->show();
}

// The view has no Qt layout: all layers fill the same rectangle and are placed by hand, so this
// must run after each rebuild and each resize. The last one raised is on top, giving prints, then
// empty state, then card.
void ExportMainView::layoutLayers()
{
    m_prints->setGeometry(rect());
    if (m_empty) {
        m_empty->setGeometry(rect());
        m_empty->raise();
    }
    if (m_changedCard) {
        m_changedCard->setGeometry(rect());
        m_changedCard->raise();
    }
}

void ExportMainView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
}

// Takes one of three ways: without a DAW it waits for the session chooser, without session tracks
// it opens a new export session, and otherwise it waits for the print editor.
QCoro::Task<void> ExportMainView::createCustomPrint()
{
    QPointer<ExportMainView> self(this);
    if (m_state.utilityStatesProvider().daw() == RunningDaw::none) {
        if (m_services.sessionDialogNone)
            co_await m_services.sessionDialogNone(this);
        co_return;
    }
    auto &data = m_state.exportProvider().value();
    // With no tracks read there is nothing to build a print from, so outputs and prints left in
    // the state are dropped and the export screen is opened afresh.
    if (data.sessionTracks.empty()) {
        m_state.routeOutputProvider().clearExportOutputs();
        data.sessionTracks.clear();
        data.clearPrintsQuietly();
        if (m_services.openExportSession)
            m_services.openExportSession(ExportSessionArgs{true, std::nullopt, std::nullopt});
        co_return;
    }
    if (self && m_services.showAddPrintDialog)
        co_await m_services.showAddPrintDialog(this);
}

void ExportMainView::refreshSession()
{
    // Lowered before the new screen opens: a new ExportMainView checks this flag in its
    // constructor and would otherwise show the card again at once.
    m_state.sessionInfoProvider().setChangedSession(false);
    m_state.routeOutputProvider().clearExportOutputs();
    auto &data = m_state.exportProvider().value();
    data.sessionTracks.clear();
    data.clearPrintsQuietly();
    if (m_services.openExportSession)
        m_services.openExportSession(ExportSessionArgs{});
}

// Only lowers the flag and leaves prints and tracks alone. The card itself goes at the next
// rebuildNow, which finds the flag down.
void ExportMainView::dismissSessionChanged() { m_state.sessionInfoProvider().setChangedSession(false); }

} // namespace velto
