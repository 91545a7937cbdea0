/*
 * Draws the walk over the export queue and passes the user's clicks on to it. The run object holds
 * the state and the page holds only widgets, so a redraw throws the cards and footer buttons away
 * and builds them again from the run and the queue. Changes of the queue and redraw calls from the
 * run meet in one coalesced request that ends in rebuildNow. The functions at the end choose the
 * run to show: the claim on the DAW comes first, then the start of the walk, and the page is built
 * last.
 */
#include "features/export/bounce/exported_prints.h"

#include "core/utils/task_spawner.h"
#include "features/export/bounce/batch_session_card.h"
#include "features/shell/app_shell.h"
#include "features/shell/sidebar.h"
#include "features/shell/velto_app_bar.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/apple_hig_theme.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_text_button.h"
#include "state/export_session_state_notifier.h"
#include "state/record_holder.h"
#include "state/state_container.h"
#include "state/daw_work.h"
#include "state/utility_states.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace velto {

namespace {
// How long a snack bar stays unless it is closed by hand, in milliseconds: one minute.
constexpr int kSnackMs = 60000;

// Starts at the widget itself and climbs its parents. The answer depends on where the page sits at
// that moment, so layoutOverlays asks again each time instead of storing it.
bool insideShell(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const InShell *>(w))
            return true;
    }
    return false;
}
} // namespace

ExportedPrints::ExportedPrints(StateContainer &state, ModuleNavigation &navigation, AppRoutes &routes,
                               std::shared_ptr<BounceRun> run, BackendClient &backend, PreferenceStore &preferences,
                               UrlOpener &urlOpener, QWidget *parent)
    : QWidget(parent), m_state(state), m_run(std::move(run))
{
    setObjectName(QStringLiteral("ExportedPrints"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new Sidebar(state, routes, backend, preferences, urlOpener, this));

    auto *right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(new VeltoAppBar(navigation, {true, true, true}, preferences, this));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("cardsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_cardsHost = new QWidget(scroll);
    m_cards = new QVBoxLayout(m_cardsHost);
    m_cards->setContentsMargins(24, 16, 24, 16);
    m_cards->setSpacing(12);
    scroll->setWidget(m_cardsHost);
    right->addWidget(scroll, 1);

    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("bounceFooter"));
    footer->setFixedHeight(100);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(24, 0, 24, 0);
    auto *spinner = new QProgressBar(footer);
    // An equal minimum and maximum put the bar in its busy state, which shows activity without a
    // known end.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(24, 8);
    m_spinner = spinner;
    footerRow->addWidget(m_spinner);
    m_status = themedLabel(QString(), 14, QFont::DemiBold, appTheme().label, footer);
    m_status->setObjectName(QStringLiteral("bounceStatus"));
    footerRow->addWidget(m_status);
    footerRow->addStretch(1);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(10);
    footerRow->addLayout(m_buttons);
    right->addWidget(footer);
    row->addLayout(right, 1);

    // Outside the shell the side bar takes no clicks while prints run.
    m_sidebarBlock = new QWidget(this);
    m_sidebarBlock->setObjectName(QStringLiteral("sidebarBlock"));
    m_sidebarBlock->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 31);"));
    // Hidden by hand, since a child made before its parent is shown would otherwise appear
    // together with it.
    m_sidebarBlock->hide();

    // Like the side bar block, this host is in no layout: it floats over the cards and gets its
    // place from layoutOverlays.
    m_snackHost = new QWidget(this);
    m_snackColumn = new QVBoxLayout(m_snackHost);
    m_snackColumn->setContentsMargins(0, 0, 0, 0);
    m_snackHost->setAttribute(Qt::WA_TransparentForMouseEvents, false);

    connect(&state.exportSessionStateProvider(), &StateHolder::changed, this, &ExportedPrints::scheduleRebuild);
    // The run can outlive the page and holds these callbacks, so they go through a pointer that
    // turns null with the page.
    QPointer<ExportedPrints> self(this);
    // Comes after all widgets are made: snack bars kept for the next page need m_snackColumn and
    // m_snackHost.
    m_run->setView({this,
                    [self] {
                        if (self)
                            self->scheduleRebuild();
                    },
                    [self](QString text) {
                        if (self)
                            self->showSnack(text);
                    }});
    rebuildNow();
}

// Takes the callbacks back from the shared run; the pointer tells the run whose view is leaving.
ExportedPrints::~ExportedPrints() { m_run->clearView(this); }

void ExportedPrints::scheduleRebuild() { m_rebuild.request(); }

// Refills the cards, the status line and the footer from the run as it is now. The overlays come
// last, because the run's state also decides whether the side bar is blocked.
void ExportedPrints::rebuildNow()
{
    const BounceRun &run = *m_run;
    // takeAt hands over the layout item but not its widget, so both are released. The widget goes
    // through deleteLater, as one of its own signals may still be on the stack; the closing
    // stretch has no widget at all.
    while (QLayoutItem *item = m_cards->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const auto &queue = m_state.exportSessionStateProvider().sessions();
    const ExportDataModel &live = m_state.exportProvider().value();
    QPointer<ExportedPrints> self(this);
    const auto openFolder = run.services().openFolder;
    // The run keeps results by session key but answers by place, so each lookup here uses the
    // index in the same queue that is being drawn.
    for (int i = 0; i < queue.size(); ++i) {
        BatchSessionCardInputs in;
        in.index = i;
        in.queueLength = int(queue.size());
        in.printStates = &run.printStates();
        in.stopped = run.stopped();
        in.openingSessionIndex = run.openingSessionIndex();
        in.doneSessions = run.doneSessions();
        in.failedSessions = run.failedSessions();
        in.expandedSessions = run.expandedSessions();
        in.uploadFailures = run.uploadFailures(i);
        in.bounceFolders = run.bounceFolders(i);
        in.uploadedFiles = run.uploadedFiles(i);
        in.failure = run.sessionFailure(i);
        auto *card = new BatchSessionCard(
            in, queue[i], live,
            [self, i] {
                if (self)
                    self->toggleExpand(i);
            },
            openFolder, m_cardsHost);
        m_cards->addWidget(card);
    }
    // Takes the spare height, so that a few cards stay at the top instead of spreading out.
    m_cards->addStretch(1);

    m_spinner->setVisible(run.showsSpinner());
    m_status->setText(run.statusText());
    while (QLayoutItem *item = m_buttons->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // The label also becomes the object name. The connection ends with the button, so the next
    // redraw can add new ones without double calls.
    auto addButton = [this](const QString &label, VeltoTextButtonVariant variant, void (ExportedPrints::*action)()) {
        auto *button = new VeltoTextButton(label, variant, Sizes::md, this);
        button->setObjectName(label);
        connect(button, &VeltoTextButton::clicked, this, action);
        m_buttons->addWidget(button);
    };
    // A running walk is tested first: even when every session is printed, the footer keeps "Back"
    // and "Stop printing" until the walk has ended. After that a fully printed queue offers "Start
    // new", and a partly printed one "Back" and perhaps "Resume printing".
    if (run.running()) {
        addButton(QStringLiteral("Back"), VeltoTextButtonVariant::secondary, &ExportedPrints::back);
        // A stop already asked for is shown by the status line; the button
        // stays until the run has let go of the DAW.
        addButton(QStringLiteral("Stop printing"), VeltoTextButtonVariant::primary, &ExportedPrints::stopPrinting);
    } else if (run.allDone()) {
        addButton(QStringLiteral("Start new"), VeltoTextButtonVariant::primary, &ExportedPrints::startNew);
    } else {
        addButton(QStringLiteral("Back"), VeltoTextButtonVariant::secondary, &ExportedPrints::back);
        // "Resume printing" only once nothing runs.
        if (run.resumable())
            addButton(QStringLiteral("Resume printing"), VeltoTextButtonVariant::primary,
                      &ExportedPrints::resumePrinting);
    }
    layoutOverlays();
}

VeltoTextButton *ExportedPrints::footerButton(const QString &label) const
{
    // Searches the row's layout and not the page's children, so buttons already taken out but
    // still waiting for deletion are not found.
    for (int i = 0; i < m_buttons->count(); ++i) {
        auto *button = qobject_cast<VeltoTextButton *>(m_buttons->itemAt(i)->widget());
        if (button && button->options().label == label)
            return button;
    }
    return nullptr;
}

QList<QWidget *> ExportedPrints::cards() const
{
    QList<QWidget *> out;
    for (int i = 0; i < m_cards->count(); ++i) {
        if (QWidget *w = m_cards->itemAt(i)->widget())
            out << w;
    }
    return out;
}

QStringList ExportedPrints::snacks() const
{
    QStringList out;
    // A bar just closed is still listed until the event loop has deleted it.
    for (auto *label : m_snackHost->findChildren<QLabel *>(QStringLiteral("snackText")))
        out << label->text();
    return out;
}

void ExportedPrints::showSnack(const QString &text)
{
    auto *bar = new QWidget(m_snackHost);
    bar->setObjectName(QStringLiteral("snackBar"));
    bar->setAutoFillBackground(true);
    // The selector names the bar, which keeps the background and the round corners off the label
    // and button inside it.
    bar->setStyleSheet(QStringLiteral("QWidget#snackBar { background: %1; border-radius: 8px; }")
                           .arg(appTheme().failure.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(bar);
    auto *label = new QLabel(text, bar);
    label->setObjectName(QStringLiteral("snackText"));
    // Messages are shown literally, even when they contain characters that look like markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    row->addWidget(label, 1);
    auto *close = new QToolButton(bar);
    close->setText(QStringLiteral("✕"));
    close->setAccessibleName(QStringLiteral("Close"));
    row->addWidget(close);
    connect(close, &QToolButton::clicked, bar, &QObject::deleteLater);
    // The bar is the timer's context object, so a bar closed earlier takes its pending call with
    // it.
    QTimer::singleShot(kSnackMs, bar, &QObject::deleteLater);
    m_snackColumn->addWidget(bar);
    // Layouts leave hidden widgets out of their size, so the bar must be visible before
    // layoutOverlays reads the size hint.
    bar->show();
    layoutOverlays();
}

void ExportedPrints::layoutOverlays()
{
    const bool block = !insideShell(this) && m_run->showsSpinner() && !m_run->printStates().isEmpty();
    m_sidebarBlock->setGeometry(0, 0, Sidebar::kWidth, height());
    m_sidebarBlock->setVisible(block);
    m_sidebarBlock->raise();
    // Leaves 20 pixels on each side, up to a width of 560: a page 1000 wide gives 560 starting at
    // 220, one 400 wide gives 360 starting at 20.
    const int w = std::min(width() - 40, 560);
    // The lower edge ends 110 pixels above the page's bottom, 10 above the 100 pixel footer. With
    // a height of 700 and a hint of 50, the host spans 540 to 590.
    m_snackHost->setGeometry((width() - w) / 2, height() - 110 - m_snackHost->sizeHint().height(), w,
                             m_snackHost->sizeHint().height());
    m_snackHost->raise();
}

void ExportedPrints::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutOverlays();
}

void ExportedPrints::stopPrinting() { m_run->stopPrinting(); }
void ExportedPrints::resumePrinting()
{
    // The result is not needed: the run itself says why it could not resume, and the redraw is
    // asked for either way.
    m_run->resumePrinting();
    scheduleRebuild();
}

void ExportedPrints::back()
{
    // Completed sessions leave the queue only after a finished walk; going back during a walk
    // leaves both the queue and the run alone.
    if (m_run->finished())
        m_run->removeCompletedSessions();
    if (Navigator *nav = Navigator::of(this))
        popIfTop(nav, this);
}

void ExportedPrints::startNew() { m_run->startNew(); }

void ExportedPrints::toggleExpand(int index)
{
    // The run remembers which cards are open, because the cards themselves do not survive a
    // redraw.
    m_run->toggleExpanded(index);
    scheduleRebuild();
}

std::shared_ptr<BounceRun> printRunToShow(std::shared_ptr<BounceRun> &kept, StateContainer &state,
                                          ExportViewModel &viewModel, BounceServices services)
{
    // A running walk already holds the DAW, so it is returned before any new claim is tried.
    if (kept && kept->running())
        return kept;
    // Claimed before a run is made: when the claim is refused, `kept` stays as it was. `services`
    // is used only for the first run; a kept run goes on with those it was made with.
    DawWork::Claim claim = state.dawWorkProvider().claim(BounceRun::workName());
    if (!claim)
        return nullptr;
    // The same run walks again: what it printed before stays printed.
    if (!kept)
        kept = std::make_shared<BounceRun>(state, viewModel, std::move(services));
    // The claim moves into the run, which holds the DAW from here on. An empty claim and a running
    // walk are both ruled out above.
    kept->start(std::move(claim));
    return kept;
}

ExportedPrints *pushExportedPrints(Navigator &navigator, std::shared_ptr<BounceRun> &kept, StateContainer &state,
                                   ModuleNavigation &navigation, AppRoutes &routes, ExportViewModel &viewModel,
                                   BounceServices services, BackendClient &backend, PreferenceStore &preferences,
                                   UrlOpener &urlOpener)
{
    // One bounce page at a time; it shows the run under way, if any.
    if (navigator.holds(QStringLiteral("ExportedPrints")))
        return nullptr;
    std::shared_ptr<BounceRun> run = printRunToShow(kept, state, viewModel, std::move(services));
    if (!run)
        return nullptr;
    // The page gets its own share of the run while `kept` holds another, so the walk survives the
    // page.
    auto *page = new ExportedPrints(state, navigation, routes, std::move(run), backend, preferences, urlOpener);
    navigator.push(page, QStringLiteral("ExportedPrints"));
    return page;
}

} // namespace velto
