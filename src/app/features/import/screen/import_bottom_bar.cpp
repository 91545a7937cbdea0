/*
 * Turns the state of an import into what the bar shows, in three steps: bottomBarInputs() reads
 * the state holders into plain values, bottomBarView() decides texts, visibility and action from
 * those values alone, and refresh() puts the decision on the widgets and keeps it in m_view. A
 * click on the main button goes the other way: pressMain() takes the action stored in m_view and
 * passes it to the hand-over. The bar listens to the routing and session holders; it has no
 * connection to the tracks, files or import flags, so a change there needs a call to refresh().
 */
#include "features/import/screen/import_bottom_bar.h"

#include "core/utils/task_spawner.h"
#include "features/import/screen/busy_spinner.h"
#include "features/import/screen/import_hand_over.h"
#include "shared/widgets/banded_image.h"
#include "shared/widgets/velto_text_button.h"
#include "state/file_notifier.h"
#include "state/import_state_flow_notifier.h"
#include "state/instrument_notifier.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace velto {

BottomBarView bottomBarView(const BottomBarInputs &in)
{
    BottomBarView v;
    // Classification wins when both flags are set. With 3 tracks processed and 5 files listed the
    // text reads "Processed 3 of 5 tracks...": the total comes from the files, not from the
    // tracks.
    if (in.isClassifying) {
        v.spinner = true;
        v.status = QStringLiteral("Processed %1 of %2 tracks...").arg(in.processed).arg(in.files);
    } else if (in.isConvertingToMono) {
        v.spinner = true;
        v.status = QStringLiteral("Processing Stereo to Mono %1 of %2").arg(in.withV2m).arg(in.tracks);
    } else {
        v.status = in.tracks == 1 ? QStringLiteral("All 1 file has been processed")
                                  : QStringLiteral("All %1 files have been processed").arg(in.tracks);
    }
    // One processed track is enough for "Add to queue", even while others are still being
    // classified.
    const bool anyProcessed = in.processed > 0;
    v.addToQueueShown = !in.routing;
    v.addToQueueEnabled = v.addToQueueShown && anyProcessed;
    // The defaults of BottomBarView do the rest here: mainEnabled stays false and mainAction stays
    // none, so the button is a disabled "Import" without an arrow, even with routing on.
    if (!anyProcessed) {
        v.mainLabel = QStringLiteral("Import");
        return v;
    }
    // A session that is still opening counts as present. With an empty name and sessionOpening
    // true the label is "Import", disabled, and not "Next".
    if (!isNoSessionName(in.sessionName) || in.sessionOpening) {
        v.mainLabel = in.routing ? QStringLiteral("Set routing outputs") : QStringLiteral("Import");
        v.mainArrow = in.routing;
        v.mainEnabled = !in.isClassifying && !in.isConvertingToMono && !in.sessionOpening;
        v.mainAction = BottomBarAction::importOrRouting;
    } else {
        v.mainLabel = QStringLiteral("Next");
        // sessionOpening needs no test here, since this branch is reached only when it is false.
        v.mainEnabled = !in.isClassifying && !in.isConvertingToMono;
        v.mainAction = BottomBarAction::next;
    }
    // Ties the action to the enabled state, so pressMain() can go by mainAction without looking at
    // mainEnabled.
    if (!v.mainEnabled)
        v.mainAction = BottomBarAction::none;
    return v;
}

BottomBarInputs bottomBarInputs(StateContainer &state)
{
    BottomBarInputs in;
    const auto &flow = state.importStateFlowProvider();
    const auto &session = state.sessionInfoProvider();
    const auto &tracks = std::as_const(state.instrumentNotifierProvider()).tracks();
    in.isClassifying = flow.isClassifying();
    in.isConvertingToMono = flow.isConvertingToMono();
    in.sessionOpening = session.isSettingSession();
    in.routing = state.routeOutputProvider().routing();
    in.sessionName = session.sessionName();
    in.files = int(state.fileProvider().files().size());
    in.tracks = int(tracks.size());
    // One pass gives both counts; a track that is processed and has a stereo-to-mono record adds
    // to each.
    for (const auto &t : tracks) {
        in.processed += t.processed ? 1 : 0;
        in.withV2m += t.hasV2m ? 1 : 0;
    }
    return in;
}

// Builds the enabled and disabled forms of a button as separate widgets, since the variant is
// given at construction; refresh() then swaps them by visibility. The widgets have the bar as
// parent, so Qt deletes them with it.
ImportBottomBar::ImportBottomBar(StateContainer &state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("statusBar"));
    auto *bar = new QHBoxLayout(this);
    bar->setContentsMargins(16, 0, 16, 0);
    bar->setSpacing(10);
    m_spinner = new BusySpinner(14, this);
    m_icon = new QLabel(QStringLiteral("✓"), this);
    m_status = new QLabel(this);
    m_status->setStyleSheet(QStringLiteral("font-size: 14px;"));
    bar->addWidget(m_spinner);
    bar->addWidget(m_icon);
    bar->addWidget(m_status, 1);

    using V = VeltoTextButtonVariant;
    // Appends to the layout at once, so the order of the calls below is the order of the buttons
    // from left to right.
    auto make = [this, bar](const QString &label, V variant, bool arrow = false) {
        VeltoTextButton::Options options;
        options.variant = variant;
        options.label = label;
        if (arrow)
            options.trailingIcon = QIcon::fromTheme(QStringLiteral("go-next"));
        auto *b = new VeltoTextButton(options, this);
        bar->addWidget(b);
        return b;
    };
    m_clear = make(QStringLiteral("Clear"), V::secondary);
    m_addEnabled = make(QStringLiteral("Add to queue"), V::secondary);
    m_addDisabled = make(QStringLiteral("Add to queue"), V::disabled);
    m_import = make(QStringLiteral("Import"), V::primary);
    m_importDisabled = make(QStringLiteral("Import"), V::disabled);
    m_routing = make(QStringLiteral("Set routing outputs"), V::primary, true);
    m_routingDisabled = make(QStringLiteral("Set routing outputs"), V::disabled, true);
    m_next = make(QStringLiteral("Next"), V::primary);
    m_nextDisabled = make(QStringLiteral("Next"), V::disabled);

    // m_handOver is looked up at the click, so setHandOver() may come after construction.
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        if (m_handOver)
            spawnGuarded(m_handOver->clear(this), QStringLiteral("Clear"));
    });
    connect(m_addEnabled, &QAbstractButton::clicked, this, [this] {
        if (m_handOver)
            spawnGuarded(m_handOver->addToQueue(this), QStringLiteral("Add to queue"));
    });
    // The disabled forms get no handler; the three enabled ones share pressMain(), which tells
    // them apart by the stored action.
    for (VeltoTextButton *b : {m_import, m_routing, m_next})
        connect(b, &QAbstractButton::clicked, this, &ImportBottomBar::pressMain);

    // The list type is spelled out because the two addresses have different pointer types, from
    // which no common element type could be deduced.
    for (StateHolder *holder : std::initializer_list<StateHolder *>{&state.routeOutputProvider(),
                                                                    &state.sessionInfoProvider()})
        connect(holder, &StateHolder::changed, this, &ImportBottomBar::refresh);
    // Without this first call both forms of each button would show until one of the holders
    // changed.
    refresh();
}

void ImportBottomBar::refresh()
{
    m_view = bottomBarView(bottomBarInputs(m_state));
    m_spinner->setVisible(m_view.spinner);
    m_icon->setVisible(!m_view.spinner);
    m_status->setText(m_view.status);
    m_addEnabled->setVisible(m_view.addToQueueShown && m_view.addToQueueEnabled);
    m_addDisabled->setVisible(m_view.addToQueueShown && !m_view.addToQueueEnabled);
    // The label text selects the button pair, so these two strings must match those in
    // bottomBarView(); a label that matches neither falls back to the "Import" pair.
    const bool routing = m_view.mainLabel == QLatin1String("Set routing outputs");
    const bool next = m_view.mainLabel == QLatin1String("Next");
    const bool import = !routing && !next;
    m_import->setVisible(import && m_view.mainEnabled);
    m_importDisabled->setVisible(import && !m_view.mainEnabled);
    m_routing->setVisible(routing && m_view.mainEnabled);
    m_routingDisabled->setVisible(routing && !m_view.mainEnabled);
    m_next->setVisible(next && m_view.mainEnabled);
    m_nextDisabled->setVisible(next && !m_view.mainEnabled);
}

void ImportBottomBar::paintEvent(QPaintEvent *)
{
    // A dark body with rounded corners, nearly opaque; copied from an image
    // drawn once per size (see banded_image.h).
    const qreal ratio = devicePixelRatioF();
    // The size is compared in logical pixels and the ratio separately, so a move to a screen with
    // another scale also redraws. At ratio 2 an image of 1600 by 140 pixels counts as 800 by 70.
    if (m_body.isNull() || m_body.deviceIndependentSize().toSize() != size() || m_body.devicePixelRatio() != ratio) {
        const QRectF box(rect());
        m_body = bandedImage(size(), ratio, [box](QPainter &p) {
            p.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(box, 10, 10);
            p.fillPath(path, QColor::fromRgba(0xF0161617));
        });
    }
    QPainter p(this);
    p.drawImage(QPointF(0, 0), m_body);
}

// isVisibleTo() asks whether the button would show if the bar did, so this also answers while the
// bar itself is hidden. refresh() leaves one of the six visible, so the order of the list does not
// matter.
VeltoTextButton *ImportBottomBar::mainButton() const
{
    for (VeltoTextButton *b : {m_import, m_importDisabled, m_routing, m_routingDisabled, m_next, m_nextDisabled})
        if (b->isVisibleTo(const_cast<ImportBottomBar *>(this)))
            return b;
    return nullptr;
}

void ImportBottomBar::pressMain()
{
    if (!m_handOver)
        return;
    switch (m_view.mainAction) {
    case BottomBarAction::importOrRouting:
        spawnGuarded(m_handOver->handleImportOrRoutingAction(this), QStringLiteral("handleImportOrRoutingAction"));
        break;
    // next() returns void and spawns its own task, so it is called directly, unlike the coroutine
    // above.
    case BottomBarAction::next:
        m_handOver->next(this);
        break;
    case BottomBarAction::none:
        break;
    }
}

} // namespace velto
