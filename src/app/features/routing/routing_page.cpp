/*
 * Shows one row for each track with the destination it is routed to, and carries the session on to
 * the import queue. The rows are drawn from the state holders: edits go to the instrument
 * notifier, whose change signal schedules a full rebuild, so a row is never altered in place.
 * Picks, clears and clicks find their track by its index in the list. The queueing, reading and
 * clearing are actions handed in by the creator and run as coroutines; the page can go while one
 * waits, so the code after a wait reaches it through a QPointer.
 */
#include "features/routing/routing_page.h"

#include "core/logging/log.h"
#include "core/services/marketing_events.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "features/routing/automatic_routing.h"
#include "features/routing/destination_picker.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/key_press.h"
#include "shared/widgets/single_press.h"
#include "shared/widgets/hover_widget.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_text_button.h"
#include "state/state_value.h"
#include "core/models/deployment.h"
#include "state/instrument_class_notifier.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "core/models/deployment.h"
#include "state/daw_work.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace velto {

namespace {

constexpr int kLookPauseMs = 2'000;
const QString kCaptureTag = QStringLiteral("DEBUG SESSION CREATE DIALOG (Import): ");

// The row's clear button: a trash icon drawn only while the pointer is
// over it.
class RouteClearButton : public HoverWidget {
public:
    // Accessibility, pointer and keys lead to the same callback. The button keeps its place and
    // takes input even while the icon is not drawn, so the row does not shift when the pointer
    // enters.
    explicit RouteClearButton(std::function<void()> onTap, QWidget *parent = nullptr)
        : HoverWidget(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("routeClearButton"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(28, 28);
        setAccessibleControl(this, QStringLiteral("Clear the destination"),
                             {.role = QAccessible::Button, .press = [this] {
                                  if (m_onTap)
                                      m_onTap();
                              }});
        actOnSinglePress(this, [this] {
            if (m_onTap)
                m_onTap();
        });
        actOnKeys(this, [this] {
            if (m_onTap)
                m_onTap();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!isHovered())
            return;
        QPainter p(this);
        // The 20 point icon drawn at 4, 4 sits in the middle of the fixed 28 point square: 4 + 20
        // + 4.
        p.drawPixmap(4, 4, veltoIconPixmap(VeltoIcon::trash, 20, appTheme().destructive));
    }
    void hoverChanged(bool) override { update(); }

private:
    std::function<void()> m_onTap;
};

// One track: tinted with its colour, framed more strongly while selected.
class RoutingRow : public QWidget {
public:
    // Colour and selection are copied when the row is made and do not change afterwards; a new
    // selection shows once the page has rebuilt its rows.
    RoutingRow(const Instrument &track, bool selected, std::function<void(Qt::KeyboardModifiers)> onClick,
               QWidget *parent = nullptr)
        : QWidget(parent), m_color(argb(track.color)), m_selected(selected), m_onClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("routingRow"));
        setMinimumHeight(52);
        setAccessibleControl(this, track.name,
                             {.role = QAccessible::ListItem,
                              .press = [this] {
                                  if (m_onClick)
                                      m_onClick(Qt::NoModifier);
                              },
                              .checked = [this] { return m_selected; }});
        // Only the pointer passes its modifiers on. A key or an accessibility press counts as a
        // plain click.
        actOnSinglePress(this, {.act = [this](int, Qt::KeyboardModifiers modifiers) {
                                    if (m_onClick)
                                        m_onClick(modifiers);
                                }});
        actOnKeys(this, [this] {
            if (m_onClick)
                m_onClick(Qt::NoModifier);
        });
    }
    bool selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor tint = m_color;
        tint.setAlphaF(0.18);
        QColor border = m_color;
        double width = 2;
        if (!m_selected) {
            border.setAlphaF(0.35);
            width = 1;
        }
        QPainterPath path;
        // The stroke is centred on the path, so the path is moved in by half the pen's width to
        // keep the frame inside the widget: 1 point for a selected row, half a point for the
        // others.
        path.addRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 8, 8);
        p.fillPath(path, tint);
        p.setPen(QPen(border, width));
        p.drawPath(path);
    }

private:
    QColor m_color;
    bool m_selected;
    std::function<void(Qt::KeyboardModifiers)> m_onClick;
};

// Runs an action kept in its own copy, so that a page that goes while the
// action waits takes nothing with it.
template <typename... Args>
QCoro::Task<void> runKept(std::function<QCoro::Task<void>(Args...)> action, Args... args)
{
    // An empty action finishes at once, so callers can hand over an action that was not provided
    // without testing it first.
    if (action)
        co_await action(args...);
}

// A plain function with the pointer as its parameter, because a coroutine keeps its parameters in
// its own frame, while the captures of a coroutine lambda live only as long as the lambda object.
QCoro::Task<void> openPickerOf(QPointer<RoutingPage> page)
{
    if (page)
        co_await page->openPicker();
}

QLabel *elidedLabel(const QString &text, int size, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    QLabel *label = themedLabel(text, size, weight, color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(40);
    // The layout disregards the text's own width, so a long track name cannot push the picker out
    // of the row. The minimum of 40 keeps a part of it visible, and the tooltip holds the whole
    // text.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setToolTip(text);
    return label;
}

} // namespace

QString missingDestinationText(const QString &destination)
{
    return QStringLiteral("\u201C%1\u201D is not an output or bus of this session: its tracks will not be routed. "
                          "Choose another destination.")
        .arg(destination);
}

// Builds the fixed frame once: the side bar and app bar when given, the headings, an empty scroll
// list and the button bar. The rows are left to rebuild(), which runs at the end and again after
// changes of the state.
RoutingPage::RoutingPage(StateContainer &state, RoutingPageActions actions, QWidget *sidebar, QWidget *appBar,
                         QWidget *parent)
    : QWidget(parent), m_state(state), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("RoutingPage"));
    const AppleHigTheme hig = appTheme();
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (sidebar)
        outer->addWidget(sidebar);
    auto *area = new QVBoxLayout;
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(10);
    outer->addLayout(area, 1);
    if (appBar)
        area->addWidget(appBar);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 0, 20, 16);
    body->setSpacing(8);
    area->addLayout(body, 1);
    auto *heads = new QHBoxLayout;
    heads->addWidget(themedLabel(QStringLiteral("Processed"), 12, QFont::DemiBold, hig.secondaryLabel, this), 1);
    heads->addWidget(themedLabel(QStringLiteral("Destination"), 12, QFont::DemiBold, hig.secondaryLabel, this));
    heads->addSpacing(120);
    body->addLayout(heads);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    m_rowsLayout = new QVBoxLayout(content);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(6);
    // The stretch takes up the spare height and so keeps the rows at the top. It must stay the
    // last item, since rebuild() inserts each row just before it.
    m_rowsLayout->addStretch();
    m_scroll->setWidget(content);
    body->addWidget(m_scroll, 1);

    auto *bar = new QHBoxLayout;
    // The label is also the key by which button() finds the button and the name given to the
    // spawned task. Renaming "Add to queue" here means renaming it in rebuild() too, or the button
    // is no longer enabled and disabled there.
    auto addButton = [this, bar](const QString &label, VeltoTextButtonVariant variant, QIcon icon,
                                 std::function<QCoro::Task<void>(RoutingPage *)> action) {
        VeltoTextButton::Options options;
        options.label = label;
        options.variant = variant;
        options.leadingIcon = std::move(icon);
        auto *button = new VeltoTextButton(options, this);
        QPointer<RoutingPage> page(this);
        // The action is started without being waited for, so the click returns at once and the
        // work goes on from the event loop.
        connect(button, &QAbstractButton::clicked, this, [page, action, label] {
            if (page)
                spawnGuarded(action(page.data()), label);
        });
        bar->addWidget(button);
        m_buttons.append(button);
        return button;
    };
    addButton(QStringLiteral("Previous: import tracks"), VeltoTextButtonVariant::secondary,
              veltoIcon(VeltoIcon::chevronLeft, hig.label), [](RoutingPage *p) { return p->previous(); });
    bar->addStretch();
    addButton(QStringLiteral("Clear"), VeltoTextButtonVariant::secondary, {},
              [](RoutingPage *p) { return p->clear(); });
    addButton(QStringLiteral("Add to queue"), VeltoTextButtonVariant::secondary, {},
              [](RoutingPage *p) { return p->addToQueue(); });
    addButton(QStringLiteral("Import"), VeltoTextButtonVariant::primary, {},
              [](RoutingPage *p) { return p->import(); });
    body->addLayout(bar);

    connect(&m_state.instrumentNotifierProvider(), &StateHolder::changed, this, [this] { scheduleRebuild(); });
    connect(&m_state.routeOutputProvider(), &StateHolder::changed, this, [this] { scheduleRebuild(); });
    // The meta lines show the session's format.
    connect(&m_state.sessionInfoProvider(), &StateHolder::changed, this, [this] { scheduleRebuild(); });
    // The first rows are built directly, since what the holders already contain sends no change
    // signal. The automatic routing starts after the connections are made, so that a change it
    // causes is seen by the page.
    rebuild();
    spawnGuarded(checkAndSetOutToInstrument(QPointer<RoutingPage>(this)), QStringLiteral("checkAndSetOutToInstrument"));
}

// Gives the first button with exactly this label, or null when there is none, so callers test the
// result.
VeltoTextButton *RoutingPage::button(const QString &label) const
{
    for (VeltoTextButton *b : m_buttons)
        if (b->options().label == label)
            return b;
    return nullptr;
}

// The pickers are in the order of the tracks, so the index is that of the track. The pointer is
// good only until the next rebuild, which replaces all pickers.
DestinationPicker *RoutingPage::picker(int index) const
{
    return index >= 0 && index < m_pickers.size() ? m_pickers.at(index) : nullptr;
}

void RoutingPage::scheduleRebuild()
{
    // Several changes in one turn of the event loop lead to a single rebuild. The zero timer also
    // puts the rebuild after the handler now running, so a picker whose choice changed the tracks
    // is not replaced in the middle of its own callback.
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] { rebuild(); });
}

void RoutingPage::rebuild()
{
    // Reset before the work, so that a change arriving during the rebuild schedules another one
    // instead of being dropped.
    m_rebuildPending = false;
    const AppleHigTheme hig = appTheme();
    // Old rows are hidden at once because deleteLater() removes them only when control is back in
    // the event loop; until then they would stand among the new ones. Their pickers are children
    // of the rows and go with them, so both lists are emptied together.
    for (QWidget *row : m_rows) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    m_pickers.clear();
    const InstrumentNotifier &instruments = m_state.instrumentNotifierProvider();
    const InstrumentList &tracks = instruments.tracks();
    // The format each track will have in the session, as the tiles show it.
    FactsContext facts;
    const SessionInfoNotifier &session = m_state.sessionInfoProvider();
    facts.currentDaw = m_state.utilityStatesProvider().currentDaw();
    facts.importSettings = m_state.instrumentNotifierProvider().importSettings();
    facts.sessionSampleRate = session.sampleRate();
    facts.sessionSampleRateKhz = session.sampleRateKhz();
    facts.sessionBitDepth = session.bitDepth();
    bool anyProcessed = false;
    const RouteOutputList &sessionDestinations = m_state.routeOutputProvider().outputs();
    for (int i = 0; i < tracks.size(); ++i) {
        const Instrument &track = tracks.at(i);
        anyProcessed = anyProcessed || track.processed;
        // The callbacks keep the track's index and not the track. The index fits as long as the
        // list is the one the rows were built from, which is why every change of the instrument
        // holder schedules a rebuild.
        auto *row = new RoutingRow(track, instruments.isSelected(track.key()), [this, i](Qt::KeyboardModifiers modifiers) { clickRow(i, modifiers); });
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 6, 8, 6);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(elidedLabel(track.name, 13, QFont::Medium, hig.label, row));
        texts->addWidget(elidedLabel(audioMetaLine(track, facts), 11, QFont::Normal, hig.secondaryLabel, row));
        layout->addLayout(texts, 1);
        QPointer<RoutingPage> page(this);
        // A track without a destination passes no label, and the picker then shows its own prompt.
        const std::optional<QString> label =
            track.outputRoute ? std::optional<QString>(track.outputRoute->getDisplayName()) : std::nullopt;
        DestinationPicker *picker = routingDestinationPicker(
            m_state.routeOutputProvider(),
            [page] { return openPickerOf(page); },
            [page, i](const RouteOutput &destination) {
                if (page)
                    page->pickDestination(i, destination);
            },
            label);
        picker->setParent(row);
        // At least 200 points, more when the destination's name needs it:
        // the name is cut short only when the row has no room left.
        picker->setMinimumWidth(200);
        // A destination the open session does not have (kept from another
        // session or a category) is marked before "Import": the import
        // would not route these tracks.
        const bool missing = track.outputRoute && missingFromSession(*track.outputRoute, sessionDestinations);
        if (missing) {
            const QString why = missingDestinationText(track.outputRoute->getDisplayName());
            auto *mark = themedLabel(QStringLiteral("Not in this session"), 11, QFont::DemiBold, hig.failure, row);
            mark->setObjectName(QStringLiteral("missingDestination"));
            mark->setTextFormat(Qt::PlainText);
            mark->setToolTip(why);
            mark->setAccessibleName(QStringLiteral("Not in this session"));
            mark->setAccessibleDescription(why);
            layout->addWidget(mark);
            picker->setAccessibleDescription(QStringLiteral("Destination of ") + track.name + QStringLiteral(": ") + why);
        } else {
            picker->setAccessibleDescription(QStringLiteral("Destination of ") + track.name);
        }
        layout->addWidget(picker);
        layout->addWidget(new RouteClearButton([page, i] {
            if (page)
                page->clearRow(i);
        }, row));
        // The new row goes in front of the closing stretch, which keeps the order of the tracks:
        // with two rows and the stretch the count is 3, so the third row goes in at index 2.
        m_rowsLayout->insertWidget(m_rowsLayout->count() - 1, row);
        m_rows.append(row);
        m_pickers.append(picker);
    }
    // One processed track is enough to enable the button; with no tracks at all it is disabled.
    if (VeltoTextButton *add = button(QStringLiteral("Add to queue")))
        add->setEnabled(anyProcessed);
}

// Looks every two seconds for the session's destinations and routes the tracks by category once
// there are some. The page is checked again after each pause, so the loop ends with the page.
// Nothing waits between the last check and the routing, so the state taken from the page is still
// the one in use.
QCoro::Task<void> RoutingPage::checkAndSetOutToInstrument(QPointer<RoutingPage> page)
{
    if (!page)
        co_return;
    StateContainer *state = &page->m_state;
    while (state->routeOutputProvider().outputs().isEmpty()) {
        co_await delay(kLookPauseMs);
        if (!page)
            co_return;
    }
    routeTracksByCategory(state->instrumentNotifierProvider(), state->instrumentClassProvider().categories(),
                          state->routeOutputProvider().outputs());
}

void RoutingPage::clickRow(int index, Qt::KeyboardModifiers modifiers)
{
    m_state.instrumentNotifierProvider().clickTrack(index, modifiers);
}

void RoutingPage::pickDestination(int index, const RouteOutput &destination)
{
    InstrumentNotifier &instruments = m_state.instrumentNotifierProvider();
    const InstrumentList &tracks = std::as_const(instruments).tracks();
    // The list can have become shorter between a change and the delayed rebuild, so an index from
    // an old row is checked before it is used.
    if (index < 0 || index >= tracks.size())
        return;
    // The picked row is routed by hand; the other selected rows follow it.
    InstrumentList changed;
    for (const Instrument &track : tracks) {
        // Rows are compared by address, so another track with the same contents is not taken for
        // the picked one.
        const bool picked = &track == &tracks[index];
        if (!picked && !instruments.isSelected(track.key()))
            continue;
        Instrument edited = track;
        edited.outputRoute = destination;
        // Only the picked row gains the mark; the others keep what they had. With rows 2 and 4
        // selected and a choice made on row 2, both get the destination, row 2 ends with
        // `routeSet` true and row 4 with its earlier value.
        edited.routeSet = edited.routeSet || picked;
        changed.append(std::move(edited));
    }
    // The edited copies are handed over together after the loop, so the list is not changed while
    // it is being walked. The selection is then dropped, and a later choice on one row does not
    // carry these rows along.
    instruments.updateInstruments(changed);
    instruments.setAllSelected(false);
}

void RoutingPage::clearRow(int index)
{
    InstrumentNotifier &instruments = m_state.instrumentNotifierProvider();
    if (index < 0 || index >= instruments.tracks().size())
        return;
    // Works on a copy and hands it back through the notifier. Both fields are reset together, so a
    // row without a destination is not left marked as routed by hand. Unlike a choice, this
    // touches the one row even when others are selected.
    Instrument track = instruments.tracks().at(index);
    track.outputRoute.reset();
    track.routeSet = false;
    instruments.updateInstrument(track);
}

QCoro::Task<void> RoutingPage::openPicker()
{
    RouteOutputNotifier &routing = m_state.routeOutputProvider();
    // Nothing is read when destinations are already known or while routing is on; otherwise
    // opening a picker starts the reading, and the holder brings the result to the open menu.
    if (routing.routing() || !routing.outputs().isEmpty())
        co_return;
    co_await runKept(m_actions.readOutputs);
}

QCoro::Task<void> RoutingPage::previous()
{
    if (m_actions.openImportSession)
        m_actions.openImportSession(false);
    // There is nothing to wait for here; the co_return makes this a coroutine, as the buttons'
    // common action type requires.
    co_return;
}

QCoro::Task<void> RoutingPage::clear()
{
    // The argument type is named because `this` is a RoutingPage pointer while the action takes a
    // QWidget pointer, and deducing it from both would conflict.
    co_await runKept<QWidget *>(m_actions.clearSession, this);
}

void RoutingPage::logCapture() const
{
    logDebug(kCaptureTag + QStringLiteral("Creating session with ") +
             QString::number(std::as_const(m_state.instrumentNotifierProvider()).tracks().size()) + QStringLiteral(" tracks"));
    logDebug(kCaptureTag + QStringLiteral("Session name: ") + m_state.sessionInfoProvider().sessionName());
    logDebug(kCaptureTag + QStringLiteral("Capturing ") +
             QString::number(m_state.routeOutputProvider().outputs().size()) +
             QStringLiteral(" route outputs for session (deep copies)"));
}

QCoro::Task<void> RoutingPage::addToQueue()
{
    QPointer<RoutingPage> page(this);
    // The event is sent only with a token and is not waited for, so the queueing does not depend
    // on its outcome. Having a token requires `preferences` to be set as well, since it is
    // dereferenced here.
    const std::optional<QString> token = m_actions.accessToken ? m_actions.accessToken() : std::nullopt;
    if (token)
        spawnGuarded(sendBrevoEvent(m_state.deploymentProvider().value().domainName, *token,
                                    QStringLiteral("import_add_to_queue_clicked"), *m_actions.preferences),
                     QStringLiteral("sendBrevoEvent"));
    else
        logDebug(QStringLiteral("Error event"));
    try {
        logCapture();
        // Copied before the first wait because `m_actions` goes with the page. The copy also lets
        // the import session be opened when the page disappears during the clearing.
        const RoutingPageActions actions = m_actions;
        co_await runKept(actions.captureImportSession);
        // Clearing comes only after the capture has finished. A capture that throws skips both the
        // clearing and the opening, so the session stays as it was and the user can try again.
        if (page) {
            co_await runKept<QWidget *>(actions.clearSession, page.data());
            if (actions.openImportSession)
                actions.openImportSession(true);
        }
    } catch (const std::exception &e) {
        // The failure is logged even when the page has gone; the message on screen needs the page.
        logDebug(QStringLiteral("ERROR: Failed to add session to import queue: ") + errorText(e));
        if (page)
            page->showSnack(QStringLiteral("Failed to add session to queue: ") + errorText(e), 3000);
    }
}

QCoro::Task<void> RoutingPage::import()
{
    QPointer<RoutingPage> page(this);
    DawWork &work = m_state.dawWorkProvider();
    if (work.busy()) {
        // One run at a time: an import under way is shown again, any other
        // work is named.
        showSnack(work.refusal(), 3000);
        Navigator *navigator = Navigator::of(this);
        // The name given to holds() must be the one used in push(), otherwise a second queue page
        // would be opened over the first. Without a navigator, or without a page to make, the
        // message alone is shown.
        if (work.runs(DawWork::importRunName()) && navigator && m_actions.importQueuePage &&
            !navigator->holds(QStringLiteral("MultiImport")))
            navigator->push(m_actions.importQueuePage(), QStringLiteral("MultiImport"));
        co_return;
    }
    const RunningDaw daw = m_state.utilityStatesProvider().daw();
    // With both DAWs running the session was chosen in one of them (the
    // capture follows it): the queue runs as with one.
    if (daw == RunningDaw::protools || daw == RunningDaw::logic || daw == RunningDaw::all) {
        try {
            // Held while the session is read; the queue's run takes the DAW
            // after it.
            DawWork::Claim claim = work.claim(QStringLiteral("Preparing the import"));
            logCapture();
            // The wait can outlast the page, so from here on members are reached only through
            // `page`. The claim's scope ends with the try block, before the queue page is made and
            // starts its run.
            co_await runKept(m_actions.captureImportSession);
            logDebug(kCaptureTag + QStringLiteral("Session added to queue successfully"));
        } catch (const std::exception &e) {
            // A session that was not queued is not shown as queued.
            logDebug(QStringLiteral("ERROR: Failed to add session to import queue: ") + errorText(e));
            if (page)
                page->showSnack(QStringLiteral("Failed to add session to queue: ") + errorText(e), 3000);
            co_return;
        }
        // When the page has gone during the capture there is no place left to open the queue page
        // from; the finished capture is not undone.
        if (!page || !page->m_actions.importQueuePage)
            co_return;
        // The queue page starts its run when it is made: never a second one.
        Navigator *navigator = Navigator::of(page);
        if (navigator && !navigator->holds(QStringLiteral("MultiImport")))
            navigator->push(page->m_actions.importQueuePage(), QStringLiteral("MultiImport"));
        co_return;
    }
    // With no DAW running, the session dialog is offered instead of a capture. It is spawned and
    // not awaited, so this task ends while the dialog goes on.
    if (daw == RunningDaw::none && m_actions.sessionDialogAll)
        spawnGuarded(runKept<QWidget *>(m_actions.sessionDialogAll, this), QStringLiteral("sessionDialogAll"));
}

void RoutingPage::showSnack(const QString &text, int ms)
{
    // Kept after the label has gone, so the last message can still be asked for.
    m_lastSnack = text;
    auto *snack = themedLabel(text, 13, QFont::Medium, QColor(Qt::white), this);
    snack->setObjectName(QStringLiteral("snackBar"));
    snack->setTextFormat(Qt::PlainText);
    snack->setAutoFillBackground(true);
    QPalette palette = snack->palette();
    palette.setColor(QPalette::Window, appTheme().failure);
    snack->setPalette(palette);
    snack->setMargin(12);
    // The label is in no layout, so it must get its size here before the position is worked out
    // from it. On a page 1000 wide a label of 300 starts at 350, with its lower edge 20 above the
    // bottom.
    snack->adjustSize();
    snack->move((width() - snack->width()) / 2, height() - snack->height() - 20);
    snack->show();
    snack->raise();
    QPointer<QLabel> guard(snack);
    // Each message has its own label and timer, so a newer one does not cut an older one short.
    // The page is the timer's context, so nothing fires once the page is gone.
    QTimer::singleShot(pacedMs(ms), this, [guard] {
        if (guard)
            guard->deleteLater();
    });
}

} // namespace velto
