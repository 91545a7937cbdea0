/*
 * Draws the side bar and carries out what is chosen in it: switching modules, opening account
 * pages and signing out. Clicks start the coroutines chooseModule and logOut through spawnGuarded;
 * the module state they change comes back through its changed signal to updateButtons, which marks
 * the current button. A side bar placed inside an InShell area collapses to nothing, because the
 * shell already shows one beside that area.
 */
#include "features/shell/sidebar.h"

#include "core/config/app_globals.h"
#include "core/models/deployment.h"
#include "core/config/preference_keys.h"
#include "core/logging/log.h"
#include "core/repositories/companion_client.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "shared/dialogs/link_notice.h"
#include "features/shell/app_routes.h"
#include "features/shell/app_shell.h"
#include "platform/backend_client.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/accessible_control.h"
#include "shared/widgets/key_press.h"
#include "shared/widgets/single_press.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_menu.h"
#include "state/file_notifier.h"
#include "state/instrument_notifier.h"
#include "state/state_container.h"

#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace velto {

namespace {
// Serves as button label, as the start of the button's object name ("ExportModuleButton") and as
// the value stored for prefs::currentModule, so a new wording changes the stored value too.
QString moduleText(AppModule module)
{
    return module == AppModule::Export ? QStringLiteral("Export") : QStringLiteral("Import");
}
} // namespace

SidebarModuleButton::SidebarModuleButton(const QString &label, int icon, QWidget *parent)
    : HoverWidget(parent), m_label(label), m_icon(icon)
{
    setObjectName(label + QStringLiteral("ModuleButton"));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    // A module is a tab of the window: the current one is checked.
    setAccessibleControl(this, label,
                         {.role = QAccessible::PageTab,
                          .press = [this] { emit clicked(); },
                          .checked = [this] { return m_current; }});
    // Mouse, keyboard and accessibility presses all end in clicked(), so a listener needs only
    // that one signal.
    actOnSinglePress(this, [this] { emit clicked(); });
    // The focus ring goes round the button only while it has the keyboard;
    // the current module is marked otherwise (see paintEvent), so the two
    // are never mistaken for each other.
    actOnKeys(this, {.press = [this] { emit clicked(); },
                     .ring =
                         [this] {
                             // Same inset and radius as the face drawn in paintEvent, so the ring
                             // follows its edge; change both together.
                             QPainterPath path;
                             path.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 12, 12);
                             return path;
                         }});
}

void SidebarModuleButton::setCurrent(bool current)
{
    // Compared before m_current is overwritten. updateButtons calls this for both buttons on every
    // state change, and only a real flip is announced. The new value must be stored before the
    // announcement, because the accessible `checked` callback reads m_current.
    const bool changed = current != m_current;
    m_current = current;
    update();
    if (changed)
        notifyAccessibleChecked(this, current);
}

void SidebarModuleButton::paintEvent(QPaintEvent *)
{
    const AppleHigTheme hig = appTheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // The current module: a filled face with a bar in the primary colour
    // along its left edge, no outline (an outline is the focus ring's).
    QColor face = hig.fill;
    if (m_current) {
        face = currentTheme().scheme.primary;
        // 56 of 255 is about 22% opacity, so the primary colour only tints the face and the label
        // stays readable on it.
        face.setAlpha(56);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(isHovered() || m_current ? face : QColor(Qt::transparent));
    p.drawRoundedRect(box, 12, 12);
    if (m_current) {
        p.setBrush(currentTheme().scheme.primary);
        p.drawRoundedRect(QRectF(box.left() + 2, box.center().y() - 14, 3, 28), 1.5, 1.5);
    }
    const QColor fg = m_current ? hig.label : hig.secondaryLabel;
    // The icon covers y 10 to 32 and the text band y 38 to 54, which leaves a gap of 6 pixels
    // between them.
    p.drawPixmap((width() - 22) / 2, 10, veltoIconPixmap(static_cast<VeltoIcon>(m_icon), 22, fg));
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(QFont::Medium);
    p.setFont(f);
    p.setPen(fg);
    p.drawText(QRect(0, 38, width(), 16), Qt::AlignCenter, m_label);
}

Sidebar::Sidebar(StateContainer &state, AppRoutes &routes, BackendClient &backend, PreferenceStore &preferences,
                 UrlOpener &urlOpener, QWidget *parent)
    : QWidget(parent), m_state(state), m_routes(routes), m_backend(backend), m_preferences(preferences),
      m_urlOpener(urlOpener)
{
    setObjectName(QStringLiteral("Sidebar"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Everything visible sits in this inner widget, so updatePlacement can hide it while the
    // Sidebar itself stays shown and still gets the Show events that make it check its place
    // again.
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("sidebarColumn"));
    m_content->setAttribute(Qt::WA_StyledBackground, true);
    // The name selector keeps the background and border off the child widgets. HexArgb keeps the
    // colours' alpha, which the default name() format would drop.
    m_content->setStyleSheet(QStringLiteral("#sidebarColumn { background: %1; border-right: 1px solid %2; }")
                                 .arg(appTheme().secondaryBackground.name(QColor::HexArgb),
                                      appTheme().separator.name(QColor::HexArgb)));
    outer->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(8, 16, 8, 16);
    column->setSpacing(10);

    QPointer<Sidebar> self(this);
    const std::pair<AppModule, VeltoIcon> buttons[] = {{AppModule::Import, VeltoIcon::importTray},
                                                       {AppModule::Export, VeltoIcon::exportShare}};
    for (const auto &[module, icon] : buttons) {
        auto *b = new SidebarModuleButton(moduleText(module), static_cast<int>(icon), m_content);
        m_buttons[module == AppModule::Export ? 1 : 0] = b;
        // The handler runs long after the loop has ended, so it captures its own copy of the
        // module.
        const AppModule target = module;
        connect(b, &SidebarModuleButton::clicked, this, [self, target] {
            if (self)
                spawnGuarded(self->chooseModule(target), QStringLiteral("Sidebar.module"));
        });
        column->addWidget(b, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);

    const AppleHigTheme hig = appTheme();
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("accountMenu"));
    applyVeltoMenuStyle(m_menu);
    // Captures by reference, which holds because `add` is called only within this constructor; the
    // action itself is moved into the connection and lives on there.
    const auto add = [&](VeltoIcon icon, const QString &text, std::function<void()> action) {
        QAction *a = m_menu->addAction(veltoIcon(icon, hig.secondaryLabel), text);
        connect(a, &QAction::triggered, this, std::move(action));
    };
    add(VeltoIcon::account, QStringLiteral("Account"),
        [this] {
            // The domain is read when the entry is chosen, so a deployment changed since
            // construction is followed.
            openLinkFrom(m_state.deploymentProvider().value().domainName + QStringLiteral("/account"), this,
                         m_urlOpener);
        });
    add(VeltoIcon::manual, QStringLiteral("Manual"),
        [this] { openLinkFrom(AppGlobals{}.manualUrl, this, m_urlOpener); });
    add(VeltoIcon::featureRequest, QStringLiteral("Feature request"),
        [this] { openLinkFrom(AppGlobals{}.featureRequestUrl, this, m_urlOpener); });
    add(VeltoIcon::reportIssue, QStringLiteral("Report issue"),
        [this] { openLinkFrom(AppGlobals{}.reportIssueUrl, this, m_urlOpener); });
    add(VeltoIcon::onboarding, QStringLiteral("Onboarding"), [this] {
        // Looked up at the click, since the side bar may have been moved since it was built.
        // Without a root navigator no onboarding page is created.
        if (Navigator *root = Navigator::rootOf(this))
            root->push(m_routes.onboarding(), QStringLiteral("Onboarding"));
    });
    add(VeltoIcon::logout, QStringLiteral("Log out"), [self] {
        if (self)
            spawnGuarded(self->logOut(), QStringLiteral("Sidebar.logOut"));
    });

    auto *more = new QToolButton(m_content);
    more->setObjectName(QStringLiteral("menuButton"));
    more->setAccessibleName(QStringLiteral("Account menu"));
    more->setIcon(veltoIcon(VeltoIcon::more, hig.secondaryLabel));
    more->setIconSize(QSize(24, 24));
    more->setFixedSize(44, 36);
    more->setCursor(Qt::PointingHandCursor);
    more->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 10px; }"
                                       "QToolButton:hover { background: rgba(255,255,255,20); }"));
    connect(more, &QToolButton::clicked, this, [this, more] {
        // Opens 6 pixels to the right of the button with the bottom edges level: for a 36 pixel
        // button and a menu 200 high, y is 36 - 200 = -164, so the menu grows upwards from the
        // foot of the window.
        m_menu->popup(more->mapToGlobal(QPoint(more->width() + 6, more->height() - m_menu->sizeHint().height())));
    });
    column->addWidget(more, 0, Qt::AlignHCenter);

    connect(&state.appModuleProvider(), &StateHolder::changed, this, &Sidebar::updateButtons);
    // The signal reports only later changes, so the state at construction is applied by hand.
    updateButtons();
    updatePlacement();
}

SidebarModuleButton *Sidebar::moduleButton(AppModule module) const
{
    return m_buttons[module == AppModule::Export ? 1 : 0];
}

// Compares the exact visible text, so rewording an entry breaks callers that look it up; null when
// nothing matches.
QAction *Sidebar::menuEntry(const QString &text) const
{
    for (QAction *a : m_menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

QSize Sidebar::sizeHint() const { return m_hiddenInShell ? QSize(0, 0) : QSize(kWidth, 400); }

bool Sidebar::event(QEvent *event)
{
    // ParentChange reaches only the widget that was moved itself. When an ancestor is moved into
    // or out of the module area, the next Show event catches it.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        updatePlacement();
    return QWidget::event(event);
}

void Sidebar::updatePlacement()
{
    const bool inShell = InShell::of(this);
    // Both branches below leave the minimum and maximum width equal, so equal widths mean a
    // placement was already applied. On the first call they still differ, and the sizes get set
    // even though m_hiddenInShell may already match.
    if (inShell == m_hiddenInShell && (minimumWidth() == maximumWidth()))
        return;
    m_hiddenInShell = inShell;
    m_content->setVisible(!inShell);
    if (inShell)
        setFixedSize(0, 0);
    else {
        setMinimumSize(kWidth, 0);
        setMaximumSize(kWidth, QWIDGETSIZE_MAX);
    }
    updateGeometry();
}

void Sidebar::updateButtons()
{
    const AppModule current = m_state.appModuleProvider().module();
    for (AppModule module : {AppModule::Import, AppModule::Export})
        moduleButton(module)->setCurrent(module == current);
}

QCoro::Task<void> Sidebar::chooseModule(AppModule module)
{
    StateContainer &state = m_state;
    QPointer<Navigator> root = Navigator::rootOf(this);
    // Choosing the module that is already current writes nothing but still closes the pages over
    // the shell, so the button also works as a way back.
    if (state.appModuleProvider().module() != module) {
        switchModule(state, module);
        writeOrLog([&] { prefs::write(prefs::currentModule, moduleText(module), m_preferences); });
    }
    if (root)
        root->popUntil(&Navigator::isFirstOrPopup);
    co_return;
}

QCoro::Task<void> Sidebar::logOut()
{
    // The side bar may be destroyed while the coroutine waits, so what is needed after the first
    // co_await is copied to locals here; no member may be used beyond that point.
    StateContainer *state = &m_state;
    AppRoutes *routes = &m_routes;
    QPointer<Navigator> root = Navigator::rootOf(this);
    // The remote sign-out may fail (no connection): the local session goes
    // all the same, so the user is never left signed in here.
    try {
        co_await m_backend.signOut();
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Sign-out at the backend failed: ") + errorText(e), LogLevel::error);
    }
    // Instruments, undo journal and files belong to the session that ends; emptying them keeps
    // them from showing up after the next sign-in.
    state->instrumentNotifierProvider().setInstruments({});
    state->instrumentNotifierProvider().setUndoJournal(Json::array());
    state->fileProvider().clearFiles();
    // Unlike chooseModule this leaves the stored preference alone, so the last chosen module stays
    // on record.
    switchModule(*state, AppModule::Import);
    co_await tellCompanionLogout(routes->companionAddress());
    // Comes last because it replaces all root pages, the shell with this side bar among them; the
    // sign-in page therefore appears only after the companion call has finished.
    if (root)
        root->replaceAll(routes->login(), QStringLiteral("Login"));
}

} // namespace velto
