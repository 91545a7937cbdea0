#include "root/program_screens.h"

#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "features/shell/module_navigation.h"
#include "features/shell/velto_app_bar.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_text_button.h"

#include <QLabel>
#include <QVBoxLayout>

namespace velto {

ProgramScreens::ProgramScreens(StateContainer &state, EngineServices &engine) : m_state(state), m_engine(engine) {}

ModuleNavigation &ProgramScreens::navigation() const
{
    if (!m_navigation)
        throw StateError(QStringLiteral("The module navigation is not set up yet"));
    return *m_navigation;
}

void logNotAvailable(const QString &what)
{
    logInfo(what + QStringLiteral(" is not available in this build yet."));
}

QWidget *plainModulePage(ModuleNavigation &navigation, const QString &name, bool exportModule)
{
    logNotAvailable(name);
    auto *page = new QWidget;
    page->setObjectName(name);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    VeltoAppBar::Flags flags;
    flags.ready = true;
    flags.hideRoutingToggle = exportModule;
    flags.showExportRefresh = exportModule;
    column->addWidget(new VeltoAppBar(navigation, flags, page));
    column->addStretch(1);
    auto *note = themedLabel(name + QStringLiteral(" is not available in this build yet."), 15, QFont::Normal,
                             appTheme().secondaryLabel, page);
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note);
    column->addStretch(2);
    return page;
}

void pushPlainSettingsPage(Navigator *nav, const QString &title)
{
    logNotAvailable(title);
    if (!nav)
        return;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SettingsPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(16);
    auto *back = new VeltoTextButton(QStringLiteral("Back"), VeltoTextButtonVariant::secondary, Sizes::sm, page);
    QObject::connect(back, &VeltoTextButton::clicked, nav, [nav, page] { popIfTop(nav, page); });
    column->addWidget(back, 0, Qt::AlignLeft);
    column->addWidget(themedLabel(title, 21, QFont::DemiBold, appTheme().label, page));
    column->addStretch(1);
    nav->push(page, QStringLiteral("Settings"));
}

} // namespace velto
