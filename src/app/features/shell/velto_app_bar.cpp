/*
 * Draws the top bar by clearing its two rows and building them again from shared state whenever a
 * holder it listens to changes, so the rows' widgets are not updated in place. sessionLineFor
 * turns the session name and DAW values into a plain SessionLine; drawing and tapping both work
 * from it, so they follow the same rules. The switches change the route output state first and
 * store the preference second. Longer reads run as guarded tasks, and the one that rebuilds
 * afterwards holds the bar weakly, since the bar may be gone by then.
 */
#include "features/shell/velto_app_bar.h"

#include "core/config/preference_keys.h"
#include "core/daw/session/daw_session.h"
#include "core/daw/session/pro_tools_poll.h"
#include "core/logging/log.h"
#include "core/models/export_data_model.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "core/utils/text_utils.h"
#include "features/shell/module_navigation.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/hover_widget.h"
#include "shared/widgets/key_press.h"
#include "shared/widgets/single_press.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_switch.h"
#include "state/record_holder.h"
#include "state/route_output_notifier.h"
#include "state/session_info_notifier.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace velto {

namespace {
// Opens the settings page; whether one could be shown is said there.
QCoro::Task<void> openSettings(ModuleScreens *screens) { co_await screens->showSettings(); }

// A session name equal to this marker stands for several sessions. sessionLineFor tests for it
// before treating the name as text, so the marker itself is not shown.
const QString kMulti = QStringLiteral("@@@MULTI@@@");
// The fixed heights keep the bar's layout at 83 pixels whether its rows are full or empty: 6 for
// the top margin, 34, 4 of spacing, 1 for the divider, 4 of spacing and 34. Content below does not
// jump when the session line comes or goes.
constexpr int kFirstRowHeight = 34;
constexpr int kLineHeight = 34;

// A row of label(s) and an icon that reacts to a press (a double click is
// one).
class TapRow : public QWidget {
public:
    // An empty function makes the row inert: no hand cursor, no button role and no handlers.
    // Otherwise assistive technology, the mouse and the keyboard each get their own hook, and all
    // three end in the same m_onTap.
    explicit TapRow(std::function<void()> onTap, QWidget *parent = nullptr)
        : QWidget(parent), m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("sessionLine"));
        if (m_onTap) {
            setCursor(Qt::PointingHandCursor);
            setAccessibleControl(this, QString(), {.role = QAccessible::Button, .press = [this] { m_onTap(); }});
            actOnSinglePress(this, [this] { m_onTap(); });
            actOnKeys(this, [this] { m_onTap(); });
        }
    }

private:
    std::function<void()> m_onTap;
};

QLabel *iconLabel(VeltoIcon icon, int size, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(veltoIconPixmap(icon, size, color));
    l->setFixedSize(size, size);
    return l;
}

// The icon colour is taken from the theme at creation, so a button shows a changed theme only once
// the bar is rebuilt.
QToolButton *iconButton(VeltoIcon icon, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(veltoIcon(icon, appTheme().secondaryLabel));
    b->setIconSize(QSize(16, 16));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 3px; border-radius: 6px; }"
                                    "QToolButton:hover { background: rgba(255,255,255,20); }"));
    return b;
}

} // namespace

// Cases are tested from the least known session to the best known, and the order matters. A closed
// session that is opening wins even before the bar is ready. A closed or multiple result then
// needs `ready`, or the default empty, untappable line is returned. A real name is shown whatever
// `opening` and `ready` say.
SessionLine sessionLineFor(const QString &name, bool opening, bool ready, Daw currentDaw, RunningDaw daw,
                           double sampleRateKhz, const QString &bitDepth)
{
    SessionLine line;
    // An empty name counts as closed, just like the two closed markers, so a name not yet read
    // cannot produce a blank session line.
    const bool closed = name.isEmpty() || name == kProToolsClosed || name == kLogicClosed;
    if (closed && opening) {
        line.kind = SessionLineKind::opening;
        line.text = QStringLiteral("Opening your session");
        return line;
    }
    if (closed || name == kMulti) {
        if (!ready)
            return line;
        line.kind = closed ? SessionLineKind::noSession : SessionLineKind::multiple;
        line.text = closed ? QStringLiteral("No session currently open") : QStringLiteral("Multiple sessions detected");
        line.tappable = true;
        return line;
    }
    line.kind = SessionLineKind::session;
    line.tappable = true;
    // The prefix follows `currentDaw` while the text below follows the running `daw`, and the two
    // can differ. With Pro Tools current but not detected as running, the line has the Pro Tools
    // prefix and a name without sample rate or bit depth.
    line.prefix = currentDaw == Daw::protools ? QStringLiteral("Current Pro Tools session: ")
                                              : QStringLiteral("Current Logic Pro project: ");
    // The name gets 14 characters here instead of 20 to leave room for the format, as in "Song
    // (44.1kHz - 24bit)".
    if (daw == RunningDaw::protools)
        line.text = shortenString(name, 14) + QStringLiteral(" (") + shortestDecimal(sampleRateKhz) + QStringLiteral("kHz - ") +
                    bitDepth + QStringLiteral("bit)");
    else
        line.text = shortenString(name, 20);
    return line;
}

VeltoAppBar::VeltoAppBar(ModuleNavigation &navigation, Flags flags, PreferenceStore &preferences, QWidget *parent)
    : QWidget(parent), m_navigation(navigation), m_state(navigation.state()), m_preferences(preferences),
      m_flags(flags)
{
    setObjectName(QStringLiteral("VeltoAppBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 6, 16, 0);
    column->setSpacing(4);
    auto *first = new QWidget(this);
    first->setFixedHeight(kFirstRowHeight);
    m_firstRow = new QHBoxLayout(first);
    m_firstRow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(first);
    auto *divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(appTheme().separator.name(QColor::HexArgb)));
    column->addWidget(divider);
    auto *lineBox = new QWidget(this);
    lineBox->setFixedHeight(kLineHeight);
    m_lineRow = new QHBoxLayout(lineBox);
    m_lineRow->setContentsMargins(0, 0, 0, 0);
    column->addWidget(lineBox);

    // Each signal leads to the same full rebuild, which reads the current values itself, so it
    // does not matter which holder changed or in what order.
    for (StateHolder *holder : std::initializer_list<StateHolder *>{
             &m_state.appModuleProvider(), &m_state.sessionInfoProvider(), &m_state.utilityStatesProvider()})
        connect(holder, &StateHolder::changed, this, &VeltoAppBar::rebuild);
    // The routing and move-tracks switches take their position from the route output state, so
    // bars with either one must follow it. Only when hideRoutingToggle and showExportRefresh are
    // both true, which gives the export refresh button, is the connection left out.
    if (!m_flags.hideRoutingToggle || !m_flags.showExportRefresh)
        connect(&m_state.routeOutputProvider(), &StateHolder::changed, this, &VeltoAppBar::rebuild);
    // The signals report later changes only, so the first content has to be built here.
    rebuild();
}

void VeltoAppBar::setReady(bool ready)
{
    m_flags.ready = ready;
    rebuild();
}

SessionLine VeltoAppBar::line() const
{
    const SessionInfoNotifier &info = m_state.sessionInfoProvider();
    const UtilityStates &util = m_state.utilityStatesProvider();
    return sessionLineFor(info.sessionName(), info.isSettingSession(), m_flags.ready, util.currentDaw(), util.daw(),
                          info.sampleRateKhz(), info.bitDepth());
}

// The line is worked out again at the press instead of being taken from the drawn row, so the
// choice rests on the state as it is now. A line that has stopped being tappable does nothing.
void VeltoAppBar::tapSessionLine()
{
    const SessionLine l = line();
    if (!l.tappable)
        return;
    const RunningDaw daw = m_state.utilityStatesProvider().daw();
    logDebug(QStringLiteral("current daw is ") + runningDawText(daw));
    using Chooser = QCoro::Task<void> (ModuleScreens::*)(QWidget *);
    // Several sessions take precedence over the detected DAW. With no DAW running, a closed
    // session opens the "none" chooser, while a name that is still known opens the one for all. A
    // DAW value outside these branches leaves the pointer null and opens nothing.
    Chooser chooser = nullptr;
    if (l.kind == SessionLineKind::multiple)
        chooser = &ModuleScreens::sessionDialogAll;
    else if (daw == RunningDaw::protools)
        chooser = &ModuleScreens::sessionDialogProTools;
    else if (daw == RunningDaw::logic)
        chooser = &ModuleScreens::sessionDialogLogicPro;
    else if (daw == RunningDaw::none)
        chooser = l.kind == SessionLineKind::noSession ? &ModuleScreens::sessionDialogNone
                                                       : &ModuleScreens::sessionDialogAll;
    else if (daw == RunningDaw::all)
        chooser = &ModuleScreens::sessionDialogAll;
    if (chooser)
        spawnGuarded((m_navigation.screens().*chooser)(this), QStringLiteral("session chooser"));
}

// Both rows are emptied before anything is added; otherwise each state change would append a
// second set of controls. The layouts and their fixed-height boxes stay, and only their contents
// are replaced.
void VeltoAppBar::rebuild()
{
    const AppleHigTheme hig = appTheme();
    clearLayout(m_firstRow);
    clearLayout(m_lineRow);

    // First row: the settings button of the current module.
    const bool exportModule = m_state.appModuleProvider().module() == AppModule::Export;
    // Export settings are offered at once, whereas the import settings wait until the bar is
    // ready. When neither applies, the row holds just its stretch.
    if (exportModule || m_flags.ready) {
        auto *settings = new QToolButton(this);
        settings->setObjectName(QStringLiteral("settingsButton"));
        settings->setText(exportModule ? QStringLiteral("Export settings") : QStringLiteral("Import settings"));
        settings->setIcon(veltoIcon(VeltoIcon::tune, hig.secondaryLabel));
        settings->setIconSize(QSize(16, 16));
        settings->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        settings->setCursor(Qt::PointingHandCursor);
        settings->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: 4px 8px; "
                                               "border-radius: 8px; font-size: 13px; }"
                                               "QToolButton:hover { background: rgba(255,255,255,20); }")
                                    .arg(hig.secondaryLabel.name(QColor::HexArgb)));
        ModuleScreens *screens = &m_navigation.screens();
        // The module is captured by value, so the button opens the settings its label names. A
        // module change triggers a rebuild, which makes a new button with the new value.
        connect(settings, &QToolButton::clicked, this, [screens, exportModule] {
            if (exportModule)
                screens->showExportSettings();
            else
                spawnGuarded(openSettings(screens), QStringLiteral("showSettings"));
        });
        m_firstRow->addWidget(settings);
    }
    m_firstRow->addStretch(1);

    // The session line.
    const SessionLine l = line();
    // With nothing to say, the row keeps only a stretch, and the module control is left out as
    // well.
    if (l.kind == SessionLineKind::empty) {
        m_lineRow->addStretch(1);
        return;
    }
    QPointer<VeltoAppBar> self(this);
    // An untappable line, such as the one shown while a session opens, passes an empty function,
    // which is how TapRow knows to stay inert. The weak pointer turns a press that arrives after
    // the bar is gone into a no-op.
    auto *tap = new TapRow(l.tappable ? std::function<void()>([self] {
        if (self)
            self->tapSessionLine();
    })
                                      : std::function<void()>(),
                           this);
    auto *tapRow = new QHBoxLayout(tap);
    tapRow->setContentsMargins(0, 0, 0, 0);
    tapRow->setSpacing(4);
    if (!l.prefix.isEmpty())
        tapRow->addWidget(themedLabel(l.prefix, 13, QFont::Normal, hig.secondaryLabel, tap));
    auto *text = themedLabel(l.text, 13, l.kind == SessionLineKind::session ? QFont::DemiBold : QFont::Normal,
                             l.kind == SessionLineKind::session ? hig.label : hig.secondaryLabel, tap);
    text->setObjectName(QStringLiteral("sessionText"));
    // TapRow was given an empty accessible name because the text was not known there. Joining both
    // labels lets the row be announced as one sentence.
    tap->setAccessibleName(l.prefix + l.text);
    tapRow->addWidget(text);
    if (l.kind == SessionLineKind::opening)
        tapRow->addWidget(new VeltoSpinner(14, tap));
    else
        tapRow->addWidget(iconLabel(VeltoIcon::arrowDown, 16, hig.secondaryLabel, tap));
    m_lineRow->addWidget(tap);
    m_lineRow->addStretch(1);
    // The switches and refresh buttons act on an open session, so the no-session, multiple and
    // opening lines go without them.
    if (l.kind == SessionLineKind::session)
        m_lineRow->addWidget(buildModuleControl());
}

// Picks exactly one control. The routing switch wins whenever it is not hidden, even if
// showExportRefresh is set too; with it hidden, that flag decides between the export refresh and
// "Move tracks".
QWidget *VeltoAppBar::buildModuleControl()
{
    const AppleHigTheme hig = appTheme();
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("moduleControl"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    RouteOutputNotifier &routes = m_state.routeOutputProvider();
    QPointer<VeltoAppBar> self(this);
    if (!m_flags.hideRoutingToggle) {
        // The position is passed to the constructor before `toggled` is connected, so restoring it
        // on a rebuild cannot run setRouting and write the preference again.
        auto *sw = new VeltoSwitch(routes.routing(), box);
        sw->setObjectName(QStringLiteral("routingSwitch"));
        sw->setAccessibleName(QStringLiteral("Routing"));
        connect(sw, &VeltoSwitch::toggled, this, [self](bool on) {
            if (self)
                self->setRouting(on);
        });
        row->addWidget(sw);
        row->addWidget(themedLabel(QStringLiteral("Routing"), 13, QFont::Normal, hig.secondaryLabel, box));
        auto *refresh = iconButton(VeltoIcon::refresh, QStringLiteral("routingRefresh"), box);
        refresh->setAccessibleName(QStringLiteral("Read the outputs again"));
        connect(refresh, &QToolButton::clicked, this, [self] {
            if (self)
                self->refreshOutputs();
        });
        row->addWidget(refresh);
    } else if (m_flags.showExportRefresh) {
        auto *refresh = iconButton(VeltoIcon::refresh, QStringLiteral("exportRefresh"), box);
        refresh->setToolTip(QStringLiteral("Read the session again"));
        refresh->setAccessibleName(refresh->toolTip());
        connect(refresh, &QToolButton::clicked, this, [self] {
            if (self)
                self->refreshExport();
        });
        row->addWidget(refresh);
    } else {
        const bool proTools = m_state.utilityStatesProvider().currentDaw() == Daw::protools;
        // Outside Pro Tools the switch shows off even if the stored value is on. It is also
        // disabled and left unconnected, so the user's Pro Tools choice survives a spell in the
        // other DAW.
        auto *sw = new VeltoSwitch(proTools && routes.moveTracks(), box);
        sw->setObjectName(QStringLiteral("moveTracksSwitch"));
        sw->setAccessibleName(QStringLiteral("Move tracks"));
        if (proTools) {
            connect(sw, &VeltoSwitch::toggled, this, [self](bool on) {
                if (self)
                    self->setMoveTracks(on);
            });
        } else {
            sw->setEnabled(false);
            auto *fade = new QGraphicsOpacityEffect(sw);
            fade->setOpacity(0.3);
            sw->setGraphicsEffect(fade);
        }
        row->addWidget(sw);
        row->addWidget(themedLabel(QStringLiteral("Move tracks"), 13, QFont::Normal, hig.secondaryLabel, box));
        auto *info = iconLabel(VeltoIcon::info, 16, hig.tertiaryLabel, box);
        info->setObjectName(QStringLiteral("moveTracksInfo"));
        info->setToolTip(proTools ? QStringLiteral("If the output routing matches an existing routing folder, \n"
                                                   "newly imported tracks will be automatically inserted into that \n"
                                                   "folder and routed accordingly.")
                                  : QStringLiteral("This feature will come soon in Logic Pro"));
        row->addWidget(info);
    }
    return box;
}

// `write` runs before this returns, so callers may capture their locals by reference. Only
// VeltoError is handled here; other exceptions pass on to the caller.
void VeltoAppBar::keepSwitch(const std::function<void()> &write)
{
    // The switch acts for this run either way; a value that could not be
    // kept for the next start is said.
    try {
        write();
    } catch (const VeltoError &e) {
        logDebug(QStringLiteral("Not saved: ") + errorText(e), LogLevel::error);
        SnackBar::show(this, QStringLiteral("Not saved: ") + errorText(e));
    }
}

// The state changes before the write, so a failed save does not undo the switch. Outputs are read
// only when routing is turned on.
void VeltoAppBar::setRouting(bool on)
{
    RouteOutputNotifier &routes = m_state.routeOutputProvider();
    routes.setRoutingActive(on);
    keepSwitch([&] { prefs::write(prefs::isRoutingActive, on, m_preferences); });
    if (on)
        spawnGuarded(m_navigation.screens().getOutputs(this), QStringLiteral("getOutputs"));
}

void VeltoAppBar::setMoveTracks(bool on)
{
    m_state.routeOutputProvider().setMoveTracksToFolder(on);
    keepSwitch([&] { prefs::write(prefs::moveTracks, on, m_preferences); });
}

namespace {
// Reads the outputs again, then rebuilds the bar when it is still there.
QCoro::Task<void> readOutputsThenRebuild(QPointer<VeltoAppBar> bar, ModuleScreens *screens)
{
    co_await screens->getOutputs(bar);
    if (bar)
        bar->rebuild();
}
} // namespace

void VeltoAppBar::refreshOutputs()
{
    // The old outputs are dropped before the read starts, so they are not kept as current if the
    // read fails.
    m_state.routeOutputProvider().clearOutputs();
    spawnGuarded(readOutputsThenRebuild(QPointer<VeltoAppBar>(this), &m_navigation.screens()),
                 QStringLiteral("getOutputs"));
}

// The cached outputs, tracks and prints must go before the session is opened again, or old entries
// could stand beside new ones. The bar with this button does not listen to the route output state,
// so it rebuilds itself explicitly.
void VeltoAppBar::refreshExport()
{
    m_state.routeOutputProvider().clearExportOutputs();
    ExportDataModel &data = m_state.exportProvider().value();
    data.sessionTracks.clear();
    data.clearPrintsQuietly();
    m_navigation.openExportSession();
    rebuild();
}

} // namespace velto
