/*
 * Feeds link texts to a DeepLinkDispatcher and checks what each one causes: callbacks, routes on a
 * real Navigator, the stored Zarido token, the sign-in state and the log. The callbacks and the
 * route listener of the fixture append to one shared list, events, so a test compares both what
 * happened and in which order. Token links are taken only after LinkRequests was told to expect
 * them, so a test calls expect before it hands over such a link. The last test goes through MyApp
 * and a link delivered on the stream instead of calling the dispatcher itself.
 */
#include "root/deep_link_dispatcher.h"

#include "core/daw/engine_services.h"
#include "core/models/daw.h"
#include "core/utils/delay.h"
#include "core/services/link_requests.h"
#include "features/export/zarido/zarido_projects.h"
#include "features/export/zarido/zarido_token.h"
#include "features/shell/module_navigation.h"
#include "root/my_app.h"
#include "platform/backend_client.h"
#include "platform/deep_link_stream.h"
#include "platform/http_backend_client.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "state/daw_work.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include "support/test_backend.h"
#include "fakes/fake_local_server.h"
#include "support/app_environment.h"
#include "support/run_task.h"
#include "support/test_screens.h"

#include <QLabel>
#include <QTimer>
#include <gtest/gtest.h>

using namespace velto;

namespace {

const QString kEmail = QStringLiteral("mix@example.com");
const QString kPassword = QStringLiteral("secret-pw");

class DeepLinkDispatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server was started while the members were constructed, by startedPeers, so its port
        // is known here. A fatal failure in SetUp keeps the test body from running.
        ASSERT_NE(localServer.port(), 0);
        backend.server.addUser(kEmail, kPassword);

        // This bottom route is pushed before the listener is connected, so it leaves no event. It
        // makes the resting depth 1, which the tests compare against.
        root.push(new QLabel(QStringLiteral("first")), QStringLiteral("Shell"));
        // Routes that a link awaits are answered on the next turn: a sign-in
        // page closes, a dialog is read and closed with its button.
        QObject::connect(&root, &Navigator::routePushed, &root, [this](const QString &name, bool popup) {
            QWidget *widget = root.top().widget;
            // A Login page above another route is one that a link waits for. After a logout it is
            // the only route, the depth is 1, and it has to stay open.
            if (name == u"Login" && root.depth() > 1) {
                QTimer::singleShot(0, &root, [this, widget] {
                    // By the time the timer fires another route may be on top, and pop would then
                    // remove the wrong one.
                    if (root.top().widget == widget) {
                        events << QStringLiteral("closed:Login");
                        root.pop();
                    }
                });
            } else if (popup && name == u"dialog") {
                auto *dialog = qobject_cast<AlertDialog *>(widget);
                ASSERT_NE(dialog, nullptr);
                // Title and message are joined into one event: a title "Hi there" with the message
                // "<b>bold</b>" gives "dialog:Hi there|<b>bold</b>". The message is taken to be
                // the last label among the dialog's children, so a label added after it would
                // break this reading.
                events << QStringLiteral("dialog:") + dialog->titleLabel()->text() + u'|' +
                              dialog->findChildren<QLabel *>().last()->text();
                // The texts come out of a link, so markup in them has to appear as typed. With
                // Qt's automatic format, "<b>bold</b>" would be rendered as rich text.
                EXPECT_EQ(dialog->titleLabel()->textFormat(), Qt::PlainText);
                EXPECT_EQ(dialog->findChildren<QLabel *>().last()->textFormat(), Qt::PlainText);
                ASSERT_EQ(dialog->buttons().size(), 1);
                EXPECT_EQ(dialog->buttons()[0]->text(), QStringLiteral("Close"));
                // The click is queued so that the push can return first. The button is the timer's
                // context, so nothing is clicked if the dialog is destroyed before then.
                QTimer::singleShot(0, dialog->buttons()[0], &QAbstractButton::click);
            }
        });
        setDelayPace(0.001);
    }
    void TearDown() override
    {
        // The pace is not part of the fixture, so without this reset it would carry over into the
        // tests that run next.
        setDelayPace(1.0);
    }

    // Builds actions that do no real work but append a word to events, with the token or module
    // where there is one. The lambdas hold this fixture's address, so a dispatcher using them must
    // not outlive the fixture.
    DeepLinkActions recordingActions()
    {
        DeepLinkActions a;
        a.rootNavigator = [this] { return &root; };
        a.loginPage = [this](const QString &token) -> QWidget * {
            events << QStringLiteral("login:") + token;
            // The listener recognises the page by the route name that the dispatcher gives it, not
            // by this label's text.
            return new QLabel(QStringLiteral("Login"));
        };
        a.showModule = [this](AppModule m) {
            events << (m == AppModule::Import ? QStringLiteral("module:import") : QStringLiteral("module:export"));
        };
        a.onboardingPage = [this]() -> QWidget * {
            events << QStringLiteral("onboarding");
            return new QLabel(QStringLiteral("Onboarding"));
        };
        a.showSettings = [this]() -> QCoro::Task<void> {
            events << QStringLiteral("settings");
            co_return;
        };
        // Only the Pro Tools variant is an action. For Logic Pro the dispatcher sends a request to
        // the local server, which stripSilenceCalls picks up.
        a.proToolsStripSilence = [this]() -> QCoro::Task<void> {
            events << QStringLiteral("stripSilence:Pro Tools");
            co_return;
        };
        a.quit = [this] { events << QStringLiteral("quit"); };
        return a;
    }
    void signIn() { backend.signIn(kEmail, kPassword); }
    // Each call builds a new value over the same env stores, so what a dispatcher writes through
    // one is read back through another.
    ZaridoTokenStores tokenStores() const { return ZaridoTokenStores{env.secrets, env.prefs.shared()}; }
    // Lists the matching requests received since the last clearRequests. Repeats are kept, so a
    // command sent twice fails the comparison with a one-element list.
    QStringList stripSilenceCalls() const
    {
        QStringList out;
        for (const auto &r : localServer.requests())
            if (r.path.contains(QStringLiteral("strip_silence")))
                out << r.path;
        return out;
    }

    test::AppEnvironment env;
    test::TestBackend backend;
    ZaridoProjects projectLists;
    // The links the program sent the user for.
    LinkRequests linkRequests;
    // The fake local server, started, as the engine's peer.
    PeerAddresses startedPeers()
    {
        localServer.start();
        PeerAddresses peers;
        peers.localServer = localServer.baseUrl();
        return peers;
    }

    // Members are constructed in the order of declaration: engine's initialiser calls
    // startedPeers, which uses localServer, and state takes engine. Moving localServer below
    // engine would start a server that does not exist yet.
    test::FakeLocalServer localServer;
    EngineServices engine{nullptr, {}, {}, startedPeers()};
    StateContainer state{engine};
    Navigator root;
    QStringList events;
};

// Runs the cases in order through one dispatcher, and the stored token carries over from case to
// case: "zt-1" is expected until the case with "zt-2" replaces it. A case that is moved or
// inserted can therefore change what the later ones must expect.
TEST_F(DeepLinkDispatcherTest, EveryKindOfLink)
{
    struct Case {
        QString link;
        // The sign-in state set up before the link arrives. The same export link shows the module
        // when signed in and does nothing when signed out.
        bool signedIn;
        QString currentDaw;
        QStringList events;
        QString storedToken; // the upload-service token afterwards
    };
    // Values are expected in decoded form: "r%2B1" reaches the sign-in page as "r+1", and
    // "Hi+there" becomes "Hi there". The name "settings" works under functions but has no effect
    // under route.
    const QList<Case> cases = {
        // Any scheme; the kind word anywhere before the query.
        {"velto://route?name=export", true, "Logic Pro", {"module:export"}, ""},
        {"other-app://app/route?name=import", true, "Logic Pro", {"module:import"}, ""},
        {"velto://route?name=settings", true, "Logic Pro", {}, ""},
        {"velto://route?name=export", false, "Logic Pro", {}, ""},
        {"velto://zarido?token=zt-1", false, "Logic Pro", {}, "zt-1"},
        // A link without a token keeps the stored one.
        {"velto://zarido", false, "Logic Pro", {}, "zt-1"},
        {"velto://zarido?token=", false, "Logic Pro", {}, "zt-1"},
        {"velto://signin?token=", false, "Logic Pro", {}, "zt-1"},
        // The sign-in page closes before the rest of the link is handled.
        {"velto://signin/route?token=r%2B1&name=export", true, "Logic Pro",
         {"login:r+1", "closed:Login", "module:export"}, "zt-1"},
        {"velto://functions?name=settings", false, "Logic Pro", {"settings"}, "zt-1"},
        {"velto://functions?name=onboarding", false, "Logic Pro", {"onboarding"}, "zt-1"},
        {"velto://functions?name=quit", false, "Logic Pro", {"quit"}, "zt-1"},
        {"velto://functions?name=stripSilence", false, "Pro Tools", {"stripSilence:Pro Tools"}, "zt-1"},
        {"velto://functions?name=stripSilence", false, "Logic Pro", {"stripSilence:Logic Pro"}, "zt-1"},
        {"velto://functions?name=unknown", false, "Logic Pro", {}, "zt-1"},
        {"velto://dialog?title=Hi+there&message=%3Cb%3Ebold%3C%2Fb%3E", false, "Logic Pro",
         {"dialog:Hi there|<b>bold</b>"}, "zt-1"},
        // A link of two kinds: the token first, then the dialog.
        {"velto://zarido/dialog?token=zt-2&title=T&message=M", false, "Logic Pro", {"dialog:T|M"}, "zt-2"},
        // Words in parameters make no kind: the token stays, nobody signs out
        // or quits.
        {"velto://dialog?title=zarido&message=functions+quit+logout+zarido&name=quit&token=zt-3", false,
         "Logic Pro", {"dialog:zarido|functions quit logout zarido"}, "zt-2"},
        {"velto://x?message=functions&name=logout", true, "Logic Pro", {}, "zt-2"},
        // Text after a second "://" is not read.
        {"velto://dialog?title=A://functions?name=quit", false, "Logic Pro", {"dialog:A|"}, "zt-2"},
    };
    DeepLinkDispatcher dispatcher(state, *backend.client, projectLists, tokenStores(), linkRequests, recordingActions());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        if (c.signedIn && !backend.signedIn())
            signIn();
        if (!c.signedIn && backend.signedIn())
            backend.signOut();
        state.utilityStatesProvider().setCurrentDaw(*dawFromName(c.currentDaw));
        events.clear();
        // Requests left from an earlier case would otherwise be counted as strip silence calls of
        // this one.
        localServer.clearRequests();
        // The program asked for both kinds of token (see
        // TokensComeOnlyWhenAskedFor for links it did not ask for).
        linkRequests.expect(LinkRequest::zaridoLogin);
        linkRequests.expect(LinkRequest::browserSignIn);
        test::runTask(dispatcher.handle(c.link));
        // Most links use up neither request, so what is left is dropped before the next case sets
        // up its own.
        linkRequests.clear();
        QStringList seen = events;
        // The Logic Pro variant leaves a request instead of an event, so it is translated into an
        // event word here. It is appended last, which means its order among other events is not
        // checked.
        if (!stripSilenceCalls().isEmpty()) {
            EXPECT_EQ(stripSilenceCalls(), QStringList{QStringLiteral("/strip_silence_on_selected_tracks_logic")});
            seen << QStringLiteral("stripSilence:Logic Pro");
        }
        EXPECT_EQ(seen, c.events);
        EXPECT_EQ(test::runTask(readZaridoToken(tokenStores())), c.storedToken);
        // Only the tour stays pushed; every awaited route has closed.
        EXPECT_EQ(root.depth(), c.events == QStringList{QStringLiteral("onboarding")} ? 2 : 1);
        // Removes the onboarding page where one was left, so that the next case starts again at
        // depth 1.
        root.popUntil(Navigator::isFirst);
    }
    // No token value ever reaches the log.
    for (const QString &line : env.console.lines())
        for (const char *token : {"zt-1", "zt-2", "zt-3", "r+1", "r%2B1"})
            EXPECT_FALSE(line.contains(QLatin1String(token))) << line.toStdString();
    // Shows that links are logged at all. Without it, the search for token values above would also
    // pass on an empty log.
    EXPECT_TRUE(env.console.contains(QStringLiteral("Deep link received: velto://zarido?token=***")));
}

TEST_F(DeepLinkDispatcherTest, TokensComeOnlyWhenAskedFor)
{
    DeepLinkDispatcher dispatcher(state, *backend.client, projectLists, tokenStores(), linkRequests, recordingActions());
    int invalidations = 0;
    // Counts how often the project lists are told that their contents no longer hold.
    QObject::connect(&projectLists, &ZaridoProjects::invalidated, [&] { ++invalidations; });
    linkRequests.clear();
    test::runTask(dispatcher.handle(QStringLiteral("velto://zarido?token=zt-9")));
    test::runTask(dispatcher.handle(QStringLiteral("velto://signin?token=s-9")));
    // Both links carried a token, yet the store still reads as empty and no sign-in page was
    // opened.
    EXPECT_EQ(test::runTask(readZaridoToken(tokenStores())), QString());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(env.console.contains(QStringLiteral("Zarido link dropped: no login to Zarido was started from Velto.")));
    EXPECT_TRUE(env.console.contains(
        QStringLiteral("Sign-in link dropped: no sign-in in the browser was started from Velto.")));

    // Asked for: taken once.
    linkRequests.expect(LinkRequest::zaridoLogin);
    test::runTask(dispatcher.handle(QStringLiteral("velto://zarido?token=zt-8")));
    // The one expected login was used up by "zt-8", so this second link counts as not asked for
    // and "zt-8" stays stored.
    test::runTask(dispatcher.handle(QStringLiteral("velto://zarido?token=zt-7")));
    EXPECT_EQ(test::runTask(readZaridoToken(tokenStores())), QStringLiteral("zt-8"));
    // The new token's project lists are fetched afresh; a dropped token
    // changes nothing.
    EXPECT_EQ(invalidations, 1);
    for (const QString &line : env.console.lines())
        for (const char *token : {"zt-9", "s-9", "zt-8", "zt-7"})
            EXPECT_FALSE(line.contains(QLatin1String(token))) << line.toStdString();
}

TEST_F(DeepLinkDispatcherTest, LogoutSignsOutAndLeavesOnlyTheSignInPage)
{
    signIn();
    // A second route on top of the shell makes the depth 2, so the final depth of 1 proves that
    // the logout removed both old routes.
    root.push(new QLabel(QStringLiteral("settings")), QStringLiteral("Settings"));
    DeepLinkDispatcher dispatcher(state, *backend.client, projectLists, tokenStores(), linkRequests, recordingActions());
    test::runTask(dispatcher.handle(QStringLiteral("velto://functions?name=logout")));
    EXPECT_FALSE(backend.signedIn());
    // The page is opened with an empty token. There is no "closed:Login" event, because the
    // listener leaves a Login page alone when it is the only route.
    EXPECT_EQ(events, QStringList{QStringLiteral("login:")});
    ASSERT_EQ(root.depth(), 1);
    EXPECT_EQ(root.top().name, QStringLiteral("Login"));
}

TEST_F(DeepLinkDispatcherTest, WhileDawWorkRunsLinksAreDroppedButQuitStopsItFirst)
{
    signIn();
    DawWork &work = state.dawWorkProvider();
    // The claim marks the DAW as busy for as long as it exists. The optional lets the stop
    // callback end it early with reset.
    std::optional<DawWork::Claim> running(work.claim(QStringLiteral("Printing")));
    int stops = 0;
    // The work lets go of the DAW a moment after its stop, as a print
    // puts the session back first.
    running->onStop([&] {
        ++stops;
        // The release comes 20 ms after the stop. A quit that did not wait would put "quit" before
        // "released" in events.
        QTimer::singleShot(20, &root, [&] {
            events << QStringLiteral("released");
            running.reset();
        });
    });
    DeepLinkDispatcher dispatcher(state, *backend.client, projectLists, tokenStores(), linkRequests, recordingActions());
    for (const char *link : {"velto://zarido?token=zz", "velto://route?name=export", "velto://dialog?title=T",
                             "velto://functions?name=stripSilence"})
        test::runTask(dispatcher.handle(QString::fromLatin1(link)));
    EXPECT_TRUE(events.isEmpty()) << events.join(u',').toStdString();
    EXPECT_EQ(test::runTask(readZaridoToken(tokenStores())), QString());
    EXPECT_EQ(root.depth(), 1);
    // A dropped link must also leave the running work alone; only the quit below may stop it.
    EXPECT_EQ(stops, 0);

    test::runTask(dispatcher.handle(QStringLiteral("velto://functions?name=quit")));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(events, (QStringList{"released", "quit"})) << "the quit comes once the work has let go";
    EXPECT_FALSE(work.busy());
}

TEST_F(DeepLinkDispatcherTest, TheDialogLinkWaitsForItsDialogAndLinksDoNotWaitForEachOther)
{
    root.disconnect(); // the dialogs stay open until the test closes them
    DeepLinkDispatcher dispatcher(state, *backend.client, projectLists, tokenStores(), linkRequests, recordingActions());
    bool firstDone = false;
    // The lambda is kept in a named variable because its captures live in the lambda object, not
    // in the coroutine. It has to exist until the task has finished.
    auto first = [&]() -> QCoro::Task<void> {
        co_await dispatcher.handle(QStringLiteral("velto://dialog?title=One&message=first"));
        firstDone = true;
    };
    // A QCoro task runs at once up to its first real wait, so the dialog is already pushed when
    // this call returns.
    QCoro::Task<void> running = first();
    ASSERT_EQ(root.depth(), 2);
    auto *dialog = qobject_cast<AlertDialog *>(root.top().widget);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("One"));

    // A second link is handled meanwhile.
    test::runTask(dispatcher.handle(QStringLiteral("velto://functions?name=quit")));
    EXPECT_EQ(events, QStringList{QStringLiteral("quit")});
    // Gives the first link a chance to finish too early, which the next check would then notice.
    QCoreApplication::processEvents();
    EXPECT_FALSE(firstDone);

    dialog->button(QStringLiteral("Close"))->click();
    EXPECT_TRUE(test::waitUntil([&] { return firstDone; }));
    EXPECT_EQ(root.depth(), 1);
}

TEST_F(DeepLinkDispatcherTest, ALinkWithoutSchemeSeparatorFailsAloneAndTheStreamReachesTheDispatcher)
{
    // The text has a colon but no "://", so reading it throws instead of carrying out the quit it
    // names.
    EXPECT_THROW(readDeepLink(QStringLiteral("velto:functions?name=quit")), VeltoError);
    // The token's value is masked however its key is spelled once decoded.
    const struct {
        const char *link;
        const char *logged;
    } masks[] = {
        {"a://zarido?x=1&token=abc&token=d#f", "a://zarido?x=1&token=***&token=***#f"},
        {"velto://zarido?%74oken=secret", "velto://zarido?%74oken=***"},
        {"velto://zarido?x=1&TOK%65N=a&tok%65n=secret", "velto://zarido?x=1&TOK%65N=a&tok%65n=***"},
        {"velto://zarido?%74%6F%6B%65%6E=secret&name=n", "velto://zarido?%74%6F%6B%65%6E=***&name=n"},
        {"velto://zarido?x=1?token=se?cret&y=2", "velto://zarido?x=1?token=***&y=2"},
        {"velto://zarido?tokens=public", "velto://zarido?tokens=public"},
    };
    for (const auto &m : masks) {
        const QString link = QString::fromUtf8(m.link);
        EXPECT_EQ(maskedLinkText(link), QString::fromUtf8(m.logged)) << m.link;
        const QString token = readDeepLink(link).token;
        // Ties the masking to the parser: whatever is read as the token must not appear in the
        // logged text. An empty token is left out because every string contains the empty string.
        if (!token.isEmpty()) {
            EXPECT_FALSE(maskedLinkText(link).contains(token)) << m.link;
        }
    }

    // The root view hands the stream's links to the dispatcher: a token link
    // stores its token.
    DeepLinkDispatcher dispatcher(state, *backend.client, projectLists, tokenStores(), linkRequests, recordingActions());
    RootServices services = defaultRootServices();
    // The services that would do real work at start-up are replaced by tasks that end at once, so
    // only the link path is exercised.
    services.updateCheck = [] () -> QCoro::Task<void> { co_return; };
    services.initLocalServer = services.updateCheck;
    services.watchCompanion = services.updateCheck;
    services.dispatchDeepLink = [&dispatcher](const QString &link) { dispatcher.dispatch(link); };
    test::TestScreens screens(state);
    MyApp app(&state, nullptr, services, screens, screens.navigation, nullptr, env.hotKeys, *screens.processRunner,
              *env.deepLinks);
    // The broken link goes first on purpose: the one after it must still arrive, and the failure
    // must end up in the log file.
    env.deepLinks->deliver(QStringLiteral("velto:broken"));
    linkRequests.expect(LinkRequest::zaridoLogin);
    env.deepLinks->deliver(QStringLiteral("velto://zarido?token=from-stream"));
    EXPECT_TRUE(test::waitUntil([&] { return env.secrets->value(kZaridoTokenKey) == u"from-stream"; }));
    EXPECT_TRUE(test::waitUntil([&] {
        for (const QString &line : env.logFileLines())
            if (line.contains(QStringLiteral("Uncaught error: Not a link: velto:broken")))
                return true;
        return false;
    }));
}

} // namespace
