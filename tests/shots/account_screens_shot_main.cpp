// Renders the sign-in form, the shell on Import (signed in) and a page of
// the first-run tour into PNGs, for the project's documentation:
// `xvfb-run -a build/tests/account_screens_shot docs`.
// The backend, the local server and the macOS tools are the tests' fakes.

#include "core/models/daw.h"
#include "features/import/screen/import_page.h"
#include "fakes/fake_audio_player.h"
#include "fakes/fake_local_server.h"
#include "fakes/scripted_process_runner.h"
#include "platform/audio_player.h"
#include "shared/theme/velto_theme.h"
#include "state/session_info_notifier.h"
#include "state/utility_states.h"
#include "support/account_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

using namespace velto;

namespace {

void settle(int rounds = 30)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool save(QWidget &widget, const QString &path)
{
    settle();
    const bool ok = widget.grab().save(path);
    if (!ok)
        qWarning("could not write %s", qPrintable(path));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installTheme(buildVeltoTheme());
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = true;

    test::FakeLocalServer server;
    server.start();
    // The screens ask the fake local server.
    HomeServices homeServices;
    homeServices.peers.localServer = server.baseUrl();
    homeServices.audioPlayers = [](QObject *parent) { return std::make_unique<test::FakeAudioPlayer>(parent); };
    // Commands answer as done (the import screen probes its local server
    // with one).
    homeServices.processRunner = std::make_shared<test::ScriptedProcessRunner>();

    test::AccountFixture f;
    f.nav.setPalette(currentTheme().palette());
    f.nav.setAutoFillBackground(true);
    // The shell's Import page as the program builds it: the top bar over
    // the import screen.
    homeServices.preferences = f.env.prefs.shared();
    f.screens.home = [&f, homeServices](bool needImportDialog) {
        return makeImportPage(f.screens.navigation, homeServices, needImportDialog);
    };

    // The sign-in form, signed out.
    Login *login = f.mountLogin();
    if (!test::waitUntil([&] { return login->body() == LoginBody::form; }, 10000))
        qWarning("the sign-in form did not come up");
    ok = save(f.nav, out.filePath(QStringLiteral("sign-in.png"))) && ok;

    // The shell on Import, signed in.
    f.storeSession();
    f.state.utilityStatesProvider().setCurrentDaw(Daw::protools);
    f.state.utilityStatesProvider().setDaw(RunningDaw::protools);
    f.state.sessionInfoProvider().setSessionName(QStringLiteral("Demo Session"));
    f.state.sessionInfoProvider().setSessionSampleRate(48000);
    f.state.sessionInfoProvider().setSessionBitDepth(24);
    f.nav.replaceAll(new AppShell(f.state, f.screens.navigation, f.screens, f.client(), f.env.prefs.store(), *f.opener),
                     QStringLiteral("AppShell"));
    // The top bar fills in once the import screen has found its local server.
    if (!test::waitUntil([&] { return f.nav.findChild<QWidget *>(QStringLiteral("settingsButton")) != nullptr; }, 10000))
        qWarning("the top bar did not fill in");
    ok = save(f.nav, out.filePath(QStringLiteral("shell-import.png"))) && ok;

    // The tour's page on demo material.
    auto *tour = new Onboarding(f.state, f.screens, *f.env.analytics, f.env.prefs.store(), *f.screens.processRunner,
                                *f.opener, f.env.videoPlayers);
    f.nav.replaceAll(tour, QStringLiteral("Onboarding"));
    tour->goToPage(2);
    // After the logo area has shrunk away.
    if (!test::waitUntil([&] { return !tour->isAnimating(); }, 10000))
        qWarning("the tour's animation did not end");
    settle(50);
    ok = save(f.nav, out.filePath(QStringLiteral("first-run-tour.png"))) && ok;
    return ok ? 0 : 1;
}
