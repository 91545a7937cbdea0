/*
 * Shows one row for Accessibility and one for Automation, each with either a check mark or a
 * button that opens the matching settings. A polling coroutine, started by the constructor, probes
 * both permissions about once a second, stores the results in two flags and refills the rows from
 * them. It ends when both are granted or the screen is gone. The same flags decide how the
 * Continue button looks and whether a click leads on to the sign-in page.
 */
#include "features/login/check_permissions.h"

#include "core/logging/log.h"
#include "core/daw/logic/logic_automation_readiness.h"
#include "core/services/permissions.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "features/shell/app_routes.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/hover_widget.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_text_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

CheckPermissions::CheckPermissions(AppRoutes &routes, ProcessRunner &runner, QWidget *parent)
    : QWidget(parent), m_routes(routes), m_runner(runner)
{
    setObjectName(QStringLiteral("CheckPermissions"));
    const AppleHigTheme hig = appTheme();
    auto *column = new QVBoxLayout(this);
    column->setAlignment(Qt::AlignCenter);
    column->setSpacing(18);
    auto *title = themedLabel(QStringLiteral("Please grant Velto! the following permissions"), 20, QFont::Light,
                              hig.label, this);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title, 0, Qt::AlignHCenter);
    // The boxes and their layouts are made once and kept; only their contents change later. The
    // loop variable is a reference, so the layouts land in the member array that rebuild fills.
    for (auto &row : m_rows) {
        auto *box = new QWidget(this);
        row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        column->addWidget(box, 0, Qt::AlignHCenter);
    }
    m_continue = new VeltoTextButton(QStringLiteral("Continue"), VeltoTextButtonVariant::disabled, Sizes::md, this);
    m_continue->setObjectName(QStringLiteral("continueButton"));
    m_continue->setFixedWidth(107);
    connect(m_continue, &VeltoTextButton::clicked, this, &CheckPermissions::continueToLogin);
    column->addSpacing(8);
    column->addWidget(m_continue, 0, Qt::AlignHCenter);
    // Needs the row layouts and the Continue button to exist. It comes before the polling because
    // a QCoro task runs at once up to its first suspension, and the poll itself calls rebuild.
    rebuild();
    spawnGuarded(poll(), QStringLiteral("_checkForUpdates"));
}

void CheckPermissions::rebuild()
{
    const AppleHigTheme hig = appTheme();
    const struct {
        QString label;
        bool granted;
        QCoro::Task<void> (*open)(ProcessRunner &);
    } rows[] = {{QStringLiteral("Accessibility"), m_accessibility, &openAccessibilityPreferences},
                {QStringLiteral("Automation"), m_automation, &openAutomationSettings}};
    for (int i = 0; i < 2; ++i) {
        QHBoxLayout *row = m_rows[i];
        clearLayout(row);
        auto *label = themedLabel(rows[i].label, 14, QFont::Bold, hig.label);
        label->setFixedWidth(130);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(label);
        if (rows[i].granted) {
            auto *mark = new QLabel;
            // Names follow from the label, as in "AccessibilityGranted" here and "AutomationOpen"
            // for the button, so changing a label changes them too.
            mark->setObjectName(rows[i].label + QStringLiteral("Granted"));
            mark->setAccessibleName(rows[i].label + QStringLiteral(" granted"));
            mark->setPixmap(veltoIconPixmap(VeltoIcon::check, 22, hig.success));
            // The same size as the button it replaces, so the row does not shift when a permission
            // is granted.
            mark->setFixedSize(150, 26);
            row->addWidget(mark);
        } else {
            auto *open = new QPushButton(QStringLiteral("Open permissions"));
            open->setObjectName(rows[i].label + QStringLiteral("Open"));
            open->setAccessibleName(QStringLiteral("Open permissions: ") + rows[i].label);
            open->setFixedSize(150, 26);
            open->setCursor(Qt::PointingHandCursor);
            // The colours are written with their alpha part, which a plain colour name would drop.
            open->setStyleSheet(QStringLiteral("QPushButton { font-size: 10px; color: %1; background: %2; "
                                               "border: 1px solid %3; border-radius: 13px; }"
                                               "QPushButton:hover { background: %4; }")
                                    .arg(hig.label.name(QColor::HexArgb), hig.fill.name(QColor::HexArgb),
                                         hig.separator.name(QColor::HexArgb),
                                         hig.elevatedBackground.name(QColor::HexArgb)));
            // Copied out because the table is local to this call, while the click comes later. The
            // task gets the runner itself and not the screen, so it can go on after the screen is
            // closed; the runner has to outlive it.
            auto openPane = rows[i].open;
            const QString where = rows[i].label;
            ProcessRunner *runner = &m_runner;
            connect(open, &QPushButton::clicked, this,
                    [openPane, where, runner] { spawnGuarded(openPane(*runner), where); });
            row->addWidget(open);
        }
    }
    m_continue->setVariant(m_accessibility && m_automation ? VeltoTextButtonVariant::primary
                                                           : VeltoTextButtonVariant::disabled);
}

QCoro::Task<void> CheckPermissions::poll()
{
    // The screen can be deleted during any wait, so the guarded pointer is tested after each one
    // before a member is touched; after the delay, the loop condition does it.
    QPointer<CheckPermissions> self(this);
    while (self && !(self->m_accessibility && self->m_automation)) {
        const bool accessibility = co_await probePermission(Permission::accessibility, self->m_runner);
        if (!self)
            co_return;
        self->m_accessibility = accessibility;
        const bool automation = co_await probePermission(Permission::automation, self->m_runner);
        if (!self)
            co_return;
        self->m_automation = automation;
        // Runs before the loop condition is tested again, so the round that finds both permissions
        // granted still shows the marks and enables Continue. After that round nothing is probed,
        // and a permission withdrawn later goes unnoticed here.
        self->rebuild();
        co_await delay(1000);
    }
}

void CheckPermissions::continueToLogin()
{
    // The flags are tested here as well, so moving on does not depend on how the button treats
    // clicks in its disabled look.
    if (!(m_accessibility && m_automation))
        return;
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    // The screen is shown inside a sign-in page, whose start-up probed
    // Accessibility once: a fresh sign-in page takes its place, probes
    // again and goes on to what it then shows (the form, the tour or the
    // shell). Shown on its own, the screen is followed by a sign-in page.
    const RouteInfo top = nav->top();
    // Replacing the top while a popup is open would take away the popup and leave this page below
    // it.
    if (top.popup || !top.widget)
        return;
    // The top page has to be this screen or contain it; when another page has come on top, the
    // click does nothing.
    if (top.widget == this || top.widget->isAncestorOf(this))
        nav->replaceTop(m_routes.login(), QStringLiteral("Login"));
}

} // namespace velto
