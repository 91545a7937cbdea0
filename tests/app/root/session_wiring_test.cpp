/*
 * Calls installSessionScreens once, then checks that the tables returned by shellHooks() and
 * homeServices() have their entries set and that makeRoutingPage builds a RoutingPage.
 */
#include "root/session_wiring.h"

#include "core/daw/engine_services.h"
#include "features/import/home_services.h"
#include "features/routing/routing_page.h"
#include "features/shell/module_pages.h"
#include "state/state_container.h"

#include <gtest/gtest.h>

using namespace velto;

TEST(SessionWiringTest, TheProgramsChoosersWatcherAndRoutingPageAreInstalled)
{
    EngineServices engine;
    StateContainer state(engine);
    installSessionScreens(state, engine);

    const ShellHooks &shell = shellHooks();
    EXPECT_TRUE(shell.sessionDialogProTools && shell.sessionDialogLogicPro && shell.sessionDialogNone &&
                shell.sessionDialogAll && shell.perpetualCheckProtools);
    const HomeServices &home = homeServices();
    EXPECT_TRUE(home.sessionChooserBatchImport && home.sessionChooserAll && home.startSessionWatcher);

    // The page has no parent, so the pointer owns it; declared after the state, it is destroyed
    // first.
    std::unique_ptr<QWidget> page(makeRoutingPage(state));
    EXPECT_NE(qobject_cast<RoutingPage *>(page.get()), nullptr);
}
