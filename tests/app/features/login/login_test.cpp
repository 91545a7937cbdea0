#include "core/utils/first_frame_gate.h"
#include "features/login/check_permissions.h"
#include "features/login/check_update.h"
#include "features/login/login_form.h"
#include "features/login/login_page.h"
#include "features/login/sign_up_page.h"
#include "platform/hot_keys.h"
#include "platform/network.h"
#include "core/models/deployment.h"
#include "platform/preference_store.h"
#include "platform/spinner.h"
#include "platform/start_screen.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/velto_checkbox.h"
#include "shared/widgets/velto_text_button.h"
#include "state/utility_states.h"

#include "support/accessibility_audit.h"
#include "support/account_fixture.h"
#include "support/keyboard_walk.h"
#include "support/silent_peer.h"
#include "support/link_notice_probe.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

bool waitForBody(Login *login, LoginBody body, int ms = 5000)
{
    return waitUntil([&] { return login->body() == body; }, ms);
}

// Waits until the screen's start-up has run its last step (the version
// read) and the event loop has turned once more, so that a hand-over it had
// scheduled would have happened by now. False when the screen has gone.
bool startUpSettled(Login *login)
{
    const QPointer<Login> alive(login);
    if (!waitUntil([&] { return !alive || alive->versionChecked(); }))
        return false;
    runTask(delay(1));
    return alive;
}

void typeInto(LoginTextField *field, const QString &text)
{
    field->lineEdit()->clear();
    QTest::keyClicks(field->lineEdit(), text);
}

TEST(LoginBodyTest, TheGatesInTheirOrder)
{
    using B = LoginBody;
    const std::optional<bool> unset;
    struct Case {
        std::optional<bool> accessibility;
        bool mandatory;
        std::optional<bool> signedIn;
        bool onboarding;
        B body;
    };
    const Case cases[] = {
        {false, true, true, true, B::permissions}, // permission first, whatever the rest says
        {false, false, unset, false, B::permissions},
        {true, true, true, false, B::update},      // the update before the spinner and the shell
        {unset, true, unset, false, B::update},
        {unset, false, false, false, B::spinner},  // no Accessibility answer yet
        {true, false, unset, false, B::spinner},   // session restore still running
        {true, false, true, true, B::onboarding},
        {true, false, true, false, B::spinner},    // signed in: the hand-over follows
        {true, false, false, true, B::form},
    };
    for (const Case &c : cases)
        EXPECT_EQ(chooseLoginBody(c.accessibility, c.mandatory, c.signedIn, c.onboarding), c.body);
}

// The whole screen over each start state, from creation to what it settles on.
TEST(LoginScreenTest, StartStatesSettleOnTheirGate)
{
    struct Case {
        const char *name;
        bool accessibility;
        bool storedSession;
        bool onboardingDone;
        bool mandatoryUpdate;
        const char *expectTop; // the route on top at the end
        LoginBody expectBody;
    };
    const Case cases[] = {
        {"no permission", false, true, true, false, "Login", LoginBody::permissions},
        {"mandatory update", true, true, true, true, "Login", LoginBody::update},
        {"signed out", true, false, true, false, "Login", LoginBody::form},
        {"tour due", true, true, false, false, "Login", LoginBody::onboarding},
        {"signed in", true, true, true, false, "AppShell", LoginBody::spinner},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AccountFixture f;
        if (!c.accessibility)
            f.fakeTools->answer(QStringLiteral("osascript"), {QStringLiteral("UI elements enabled")},
                                QStringLiteral("false"));
        if (!c.onboardingDone)
            f.backend.addUser(QStringLiteral("new@velto.local"), QStringLiteral("pw-new-user"));
        if (c.mandatoryUpdate) {
            Json tables = AccountFixture::defaultTables();
            tables["tables"]["utils"][0]["version"] = "99.0.0";
            tables["tables"]["product_versions"][0]["mandatory_update"] = true;
            f.backend.seed(tables);
            setDelayPace(0.1); // the hand-over waits for the version read up to 1 s
        }
        if (c.storedSession) {
            if (c.onboardingDone)
                f.storeSession();
            else
                runTask(f.client().signInWithPassword(QStringLiteral("new@velto.local"),
                                                      QStringLiteral("pw-new-user")));
        }
        Login *login = f.mountLogin();
        QPointer<Login> alive(login);
        if (QString::fromLatin1(c.expectTop) == QStringLiteral("AppShell")) {
            EXPECT_TRUE(f.waitForTop(QStringLiteral("AppShell")));
            EXPECT_EQ(f.nav.depth(), 1);
            continue;
        }
        ASSERT_TRUE(waitForBody(login, c.expectBody)) << int(login->body());
        EXPECT_TRUE(startUpSettled(login)) << "the screen was left";
        EXPECT_EQ(f.topName(), QString::fromLatin1(c.expectTop));
        EXPECT_EQ(login->body(), c.expectBody);
        if (c.expectBody == LoginBody::onboarding) {
            EXPECT_TRUE(waitUntil([&] {
                return f.backend.user(QStringLiteral("new@velto.local"))["user_metadata"].value("onboarding_v1", false);
            }));
        }
    }
}

TEST(LoginScreenTest, APermissionProbeThatFailsShowsThePermissionScreenAndTheStartGoesOn)
{
    AccountFixture f({QStringLiteral("open")}); // no osascript at all
    f.env.prefs.store().setString(QStringLiteral("email"), QStringLiteral("saved@velto.local"));
    Login *login = f.mountLogin();
    ASSERT_TRUE(waitForBody(login, LoginBody::permissions));
    // The hot key, the saved e-mail and the settings read still happen.
    EXPECT_TRUE(waitUntil([&] { return login->versionChecked(); }));
    EXPECT_FALSE(login->hotKeyId().isEmpty());
    EXPECT_EQ(login->emailField()->text(), QStringLiteral("saved@velto.local"));
}

// A user who lacked Accessibility at start grants it (and Automation) while
// the permission screen is shown: "Continue" puts a fresh sign-in page in
// place of the one that showed the screen, which probes again and goes on;
// the page that went takes its hot key with it.
TEST(LoginScreenTest, ContinueOnThePermissionScreenGoesOnOnceBothAreGranted)
{
    AccountFixture f;
    const auto grant = [&](bool granted) {
        f.fakeTools->replaceRules([&] {
            f.fakeTools->answer(kOsascript, {QStringLiteral("UI elements enabled")},
                                granted ? QStringLiteral("true\n") : QStringLiteral("false\n"));
            if (granted)
                f.fakeTools->answer(kOsascript, {QStringLiteral("set granted to false")}, QStringLiteral("true\n"));
            else
                f.fakeTools->answer(kOsascript, {QStringLiteral("set granted to false")}, {},
                                    QStringLiteral("execution error: not allowed (-1743)"), 1);
        });
    };
    grant(false);
    Login *first = f.mountLogin();
    QPointer<Login> firstAlive(first);
    ASSERT_TRUE(waitForBody(first, LoginBody::permissions));
    // Its start-up has run (no request of it outlives the test).
    ASSERT_TRUE(waitUntil([&] { return first->versionChecked(); }));
    ASSERT_FALSE(first->hotKeyId().isEmpty());
    const int keys = f.screens.hotKeys.count();
    auto *gate = first->findChild<CheckPermissions *>();
    ASSERT_NE(gate, nullptr);

    grant(true);
    ASSERT_TRUE(waitUntil(
        [&] { return gate->continueButton()->options().variant == VeltoTextButtonVariant::primary; }));
    QTest::mouseClick(gate->continueButton(), Qt::LeftButton);

    // One sign-in page, a new one, showing the form (no stored session).
    ASSERT_TRUE(waitUntil([&] { return f.nav.top().widget != first; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(firstAlive);
    EXPECT_EQ(f.nav.depth(), 1);
    EXPECT_EQ(f.topName(), QStringLiteral("Login"));
    auto *next = qobject_cast<Login *>(f.nav.top().widget);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(waitForBody(next, LoginBody::form));
    ASSERT_TRUE(startUpSettled(next));
    EXPECT_FALSE(next->hotKeyId().isEmpty());
    EXPECT_EQ(f.screens.hotKeys.count(), keys);
}

// A second sign-in page over the first (a sign-in link): the hot key is the
// live page's; the page beneath, not signed in, does not swallow it.
TEST(LoginScreenTest, TheHotKeyOfTheSignInPageOnTopActs)
{
    AccountFixture f;
    Login *beneath = f.mountLogin();
    ASSERT_TRUE(waitForBody(beneath, LoginBody::form));
    ASSERT_TRUE(startUpSettled(beneath));
    ASSERT_FALSE(beneath->hotKeyId().isEmpty());

    // A new user's session: the page on top shows the tour in place.
    f.backend.addUser(QStringLiteral("new@velto.local"), QStringLiteral("pw-new-user"));
    runTask(f.client().signInWithPassword(QStringLiteral("new@velto.local"), QStringLiteral("pw-new-user")));
    Login *top = f.mountLogin();
    ASSERT_TRUE(waitForBody(top, LoginBody::onboarding));
    ASSERT_TRUE(startUpSettled(top));
    ASSERT_FALSE(top->hotKeyId().isEmpty());
    QTest::keyClick(f.nav.window(), Qt::Key_H, Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier);
    EXPECT_TRUE(f.waitForTop(QStringLiteral("AppShell")));
    EXPECT_EQ(f.nav.depth(), 1);
}

// At start-up the first frame shows the spinner alone: the form and the
// screen's start (the permission probe, the settings read, the session
// restore) wait until it has been painted, then run as before.
TEST(LoginScreenTest, BeforeTheFirstFrameOnlyTheSpinnerIsBuiltAndNothingStarts)
{
    AccountFixture f;
    f.env.prefs.store().setString(QStringLiteral("email"), QStringLiteral("saved@velto.local"));
    const qsizetype requestsBefore = f.backend.requests().size();
    holdUntilFirstFrame(60 * 60 * 1000);
    Login *login = f.mountLogin();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(login->body(), LoginBody::spinner);
    EXPECT_EQ(login->emailField(), nullptr);
    EXPECT_EQ(login->findChild<QWidget *>(QStringLiteral("signInForm")), nullptr);
    EXPECT_FALSE(login->signedIn().has_value());
    EXPECT_TRUE(login->hotKeyId().isEmpty());
    EXPECT_TRUE(f.fakeTools->callsOf(QStringLiteral("osascript")).isEmpty());
    EXPECT_EQ(f.backend.requests().size(), requestsBefore);

    releaseAfterFirstFrame();
    ASSERT_NE(login->emailField(), nullptr);
    ASSERT_TRUE(waitForBody(login, LoginBody::form));
    EXPECT_EQ(login->emailField()->text(), QStringLiteral("saved@velto.local"));
    EXPECT_FALSE(f.fakeTools->callsOf(QStringLiteral("osascript")).isEmpty());
}

// The program shows its start screen from its first frame until the App
// library is loaded and the root view takes its place with this screen:
// the two must look the same, or the window would change under the user.
TEST(LoginScreenTest, TheFirstFrameLooksLikeTheProgramsStartScreen)
{
    AccountFixture f;
    holdUntilFirstFrame(60 * 60 * 1000);
    Login *login = f.mountLogin();
    QCoreApplication::processEvents();
    ASSERT_EQ(login->body(), LoginBody::spinner);
    const auto *spinner = login->findChild<QWidget *>(QStringLiteral("spinner"));
    ASSERT_NE(spinner, nullptr);
    ASSERT_TRUE(spinner->isVisible());

    StartScreen start;
    start.resize(f.nav.size());
    start.layout()->activate();
    EXPECT_EQ(QRect(spinner->mapTo(&f.nav, QPoint(0, 0)), spinner->size()), start.spinner()->geometry());
    // The root view's background and the spinner's colours are the theme's.
    const VeltoTheme theme = buildVeltoTheme();
    EXPECT_EQ(theme.palette().color(QPalette::Window).rgba(), StartScreen::kBackground);
    EXPECT_EQ(appTheme(theme).hairline.rgba(), Spinner::kTrack);
    EXPECT_EQ(theme.scheme.primary.rgba(), Spinner::kArc);
    // Away from the spinner both frames are the background alone.
    const QImage startFrame = start.grab().toImage();
    for (const QPoint &at : {QPoint(3, 3), QPoint(start.width() - 4, start.height() / 2), QPoint(start.width() / 2, 40)})
        EXPECT_EQ(startFrame.pixel(at), StartScreen::kBackground);
    releaseAfterFirstFrame();
}

TEST(LoginScreenTest, AnExpiredStoredSessionIsRefreshedOnceThenHandsOver)
{
    AccountFixture f;
    // The stored access token is past its end when the screen starts.
    f.backend.setTokenLifetime(1);
    f.storeSession();
    f.backend.setTokenLifetime(3600);
    const int refreshesBefore = f.tokenGrants(QStringLiteral("refresh_token")).size();
    f.mountLogin();
    ASSERT_TRUE(f.waitForTop(QStringLiteral("AppShell")));
    EXPECT_EQ(f.tokenGrants(QStringLiteral("refresh_token")).size() - refreshesBefore, 1);
    EXPECT_EQ(f.env.analytics->identified, QStringList{f.userId});
}

TEST(LoginScreenTest, ARevokedSessionShowsTheForm)
{
    AccountFixture f;
    f.storeSession();
    f.backend.expireAccessTokens();
    f.backend.revokeRefreshTokens();
    Login *login = f.mountLogin();
    EXPECT_TRUE(waitForBody(login, LoginBody::form));
}

TEST(LoginScreenTest, FieldValidation)
{
    AccountFixture f;
    Login *login = f.mountLogin();
    ASSERT_TRUE(waitForBody(login, LoginBody::form));
    const QString emptyEmail = QStringLiteral("Enter your email");
    const QString badEmail = QStringLiteral("Enter a valid email");
    const QString emptyPassword = QStringLiteral("Enter your password");
    struct Case {
        QString email;
        QString password;
        std::optional<QString> emailError;
        std::optional<QString> passwordError;
    };
    const Case cases[] = {
        {QString(), QString(), emptyEmail, emptyPassword},
        {QStringLiteral("   "), QStringLiteral(" "), emptyEmail, std::nullopt}, // a blank password is a password
        {QStringLiteral("no-at-sign"), QStringLiteral("x"), badEmail, std::nullopt},
        {QStringLiteral("a@b"), QStringLiteral("x"), badEmail, std::nullopt},
        {QStringLiteral("a b@c.d"), QStringLiteral("x"), badEmail, std::nullopt},
        {QStringLiteral("  a@b.co  "), QString(), std::nullopt, emptyPassword}, // trimmed for the check
        {QStringLiteral("a@b.co"), QStringLiteral("x"), std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.email.toStdString());
        login->emailField()->setText(c.email);
        login->passwordField()->setText(c.password);
        login->actions()->setMessage(QStringLiteral("earlier message"));
        const bool valid = login->validateFields();
        EXPECT_EQ(valid, !c.emailError && !c.passwordError);
        EXPECT_EQ(login->emailField()->error(), c.emailError);
        EXPECT_EQ(login->passwordField()->error(), c.passwordError);
        EXPECT_EQ(login->emailField()->showsError(), c.emailError.has_value());
        // With an error the message line is emptied; without, it stays.
        EXPECT_EQ(login->actions()->message().isEmpty(), !valid);
    }
}

TEST(LoginScreenTest, ASignInThroughTheFormStoresTheEmailReportsAndHandsOver)
{
    AccountFixture f;
    Login *login = f.mountLogin();
    ASSERT_TRUE(waitForBody(login, LoginBody::form));
    typeInto(login->emailField(), AccountFixture::kEmail);
    typeInto(login->passwordField(), AccountFixture::kPassword);
    QTest::mouseClick(login->actions()->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(f.waitForTop(QStringLiteral("AppShell")));
    EXPECT_EQ(f.nav.depth(), 1);
    EXPECT_EQ(f.env.prefs.store().getString(QStringLiteral("email")), AccountFixture::kEmail);

    // Identification, then "login", at the analytics client.
    EXPECT_EQ(f.env.analytics->identified, QStringList{f.userId});
    ASSERT_FALSE(f.env.analytics->events.isEmpty());
    EXPECT_EQ(f.env.analytics->events.last().name, QStringLiteral("login"));

    // The usage row, with its keys in order, at the backend.
    ASSERT_TRUE(waitUntil([&] { return f.backend.rows(QStringLiteral("usage")).size() == 1; }));
    const Json row = f.backend.rows(QStringLiteral("usage"))[0];
    EXPECT_EQ(row["email"], AccountFixture::kEmail.toStdString());
    std::vector<std::string> keys;
    for (auto it = row["system"].begin(); it != row["system"].end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"platform", "hostmane", "os_version", "processors", "arch",
                                              "app_version"}));
    EXPECT_TRUE(row["system"]["processors"].is_number_integer());
    EXPECT_EQ(row["system"]["app_version"], appVersion().toStdString());

    // The password reached neither the log nor the preference file.
    for (const QString &line : f.env.logFileLines())
        EXPECT_FALSE(line.contains(AccountFixture::kPassword)) << line.toStdString();
    EXPECT_FALSE(f.env.console.lines().join(u'\n').contains(AccountFixture::kPassword));
}

TEST(LoginScreenTest, AFailedSignInShowsTheMessageAndKeepsTheBoxes)
{
    AccountFixture f;
    Login *login = f.mountLogin();
    ASSERT_TRUE(waitForBody(login, LoginBody::form));
    typeInto(login->emailField(), AccountFixture::kEmail);
    typeInto(login->passwordField(), QStringLiteral("wrong-Passw0rd"));
    QTest::keyClick(login->passwordField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !login->actions()->message().isEmpty(); }));
    EXPECT_EQ(login->actions()->message(), QStringLiteral("Incorrect email or password. Please try again!"));
    EXPECT_EQ(login->emailField()->text(), AccountFixture::kEmail);
    EXPECT_EQ(login->passwordField()->text(), QStringLiteral("wrong-Passw0rd"));
    EXPECT_EQ(login->body(), LoginBody::form);
    EXPECT_TRUE(f.env.analytics->identified.isEmpty());
    for (const QString &line : f.env.logFileLines())
        EXPECT_FALSE(line.contains(QStringLiteral("wrong-Passw0rd"))) << line.toStdString();

    // After a visit to the sign-up page the form is clean again.
    emit login->actions()->signUp();
    ASSERT_TRUE(f.waitForTop(QStringLiteral("SignUp")));
    f.nav.pop();
    ASSERT_TRUE(f.waitForTop(QStringLiteral("Login")));
    EXPECT_EQ(login->actions()->message(), QString());
}

TEST(LoginScreenTest, ASignInLinkRestoresItsSessionWithoutLoggingTheToken)
{
    AccountFixture f;
    f.mountLogin();
    // The link's token comes from a sign-in elsewhere.
    const BackendSession elsewhere =
        runTask(f.client().signInWithPassword(AccountFixture::kEmail, AccountFixture::kPassword));
    runTask(f.client().signOut());
    f.mountLogin(elsewhere.refreshToken);
    ASSERT_TRUE(f.waitForTop(QStringLiteral("AppShell")));
    EXPECT_EQ(f.nav.depth(), 1); // every route beneath went
    for (const QString &line : f.env.logFileLines())
        EXPECT_FALSE(line.contains(elsewhere.refreshToken)) << line.toStdString();
}

TEST(LoginScreenTest, TheHotKeyOpensTheShellOnlyOnceSignedIn)
{
    AccountFixture f;
    Login *login = f.mountLogin();
    ASSERT_TRUE(waitForBody(login, LoginBody::form));
    const auto press = [&] {
        QTest::keyClick(f.nav.window(), Qt::Key_H, Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier);
    };
    // The hot key acts inside the key press: when the press returned, what
    // it would have done is done.
    press();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.topName(), QStringLiteral("Login"));

    // A new user: the tour is shown in place; the hot key skips it.
    f.backend.addUser(QStringLiteral("new@velto.local"), QStringLiteral("pw-new-user"));
    typeInto(login->emailField(), QStringLiteral("new@velto.local"));
    typeInto(login->passwordField(), QStringLiteral("pw-new-user"));
    runTask(login->validateAndLogin());
    ASSERT_TRUE(waitForBody(login, LoginBody::onboarding));
    press();
    EXPECT_TRUE(f.waitForTop(QStringLiteral("AppShell")));
}

TEST(LoginScreenTest, AMandatoryUpdateCannotBeSkippedByASlowVersionRead)
{
    AccountFixture f;
    Json tables = AccountFixture::defaultTables();
    tables["tables"]["utils"][0]["version"] = "99.0.0";
    tables["tables"]["product_versions"][0]["mandatory_update"] = true;
    f.backend.seed(tables);
    // The newest release answers late; the stored session is restored first.
    f.backend.on(QStringLiteral("GET"), QStringLiteral("/rest/v1/product_versions"), [](const RecordedRequest &) {
        FakeResponse r = FakeResponse::json(Json{{"version", "99.0.0"}, {"mandatory_update", true}});
        r.delayMs = 150;
        return r;
    });
    setDelayPace(0.1); // the hand-over's bound on the wait: 1 s
    f.storeSession();
    Login *login = f.mountLogin();
    ASSERT_TRUE(waitForBody(login, LoginBody::update));
    // The bounded wait of the hand-over has passed as well: nothing is left
    // that could move on past the update.
    runTask(delay(2 * Login::kVersionWaitMs));
    EXPECT_TRUE(startUpSettled(login)) << "the screen was left";
    EXPECT_EQ(f.topName(), QStringLiteral("Login"));
    EXPECT_EQ(login->siliconLink(), QStringLiteral("https://downloads.example/velto-arm64.dmg"));
}

TEST(LoginScreenTest, TheSettingsRowSetsTheAddressesAndTheDynamicButton)
{
    AccountFixture f;
    Json tables = AccountFixture::defaultTables();
    tables["tables"]["utils"][0]["dynamic_components"] =
        Json{{"login_button", {{"is_active", true}, {"url", "https://app.example/g?app={appname}"}, {"icon_url", ""},
                               {"text", "Sign in with Google"}, {"button_color", 0xFFFFFFFF}, {"text_color", 0xFF000000}}}};
    f.backend.seed(tables);
    Login *login = f.mountLogin();
    ASSERT_TRUE(waitUntil([&] { return login->actions()->dynamicButton() != nullptr; }));
    const Deployment &deployment = f.state.deploymentProvider().value();
    EXPECT_EQ(deployment.domainName, QStringLiteral("https://app.example"));
    EXPECT_EQ(deployment.domainNameNoScheme, QStringLiteral("app.example"));
    EXPECT_TRUE(deployment.zaridoActive);
    EXPECT_EQ(deployment.zaridoBaseApiUrl, QStringLiteral("https://z.example/api"));
    EXPECT_EQ(deployment.dynamicComponents, tables["tables"]["utils"][0]["dynamic_components"]);
    EXPECT_EQ(login->actions()->dynamicButton()->text(), QStringLiteral("Sign in with Google"));
    EXPECT_FALSE(login->mandatoryUpdate()); // 0.0.1 is not newer

    // "Forgot Password?" opens the web application's sign-in page.
    ASSERT_TRUE(waitForBody(login, LoginBody::form));
    EXPECT_FALSE(f.screens.linkRequests.take(LinkRequest::browserSignIn));
    emit login->actions()->forgotPassword();
    ASSERT_TRUE(waitUntil([&] { return !f.opener->opened.isEmpty(); }));
    EXPECT_EQ(f.opener->opened.last(), QUrl(QStringLiteral("https://app.example/signin")));
    // The sign-in link the web application sends back is awaited.
    EXPECT_TRUE(f.screens.linkRequests.take(LinkRequest::browserSignIn));
}

TEST(DynamicButtonTest, RecordAndAddress)
{
    EXPECT_FALSE(DynamicButtonRecord::from(Json::object()));
    EXPECT_FALSE(DynamicButtonRecord::from(Json{{"login_button", {{"is_active", false}, {"url", "x"}}}}));
    EXPECT_FALSE(DynamicButtonRecord::from(Json{{"login_button", {{"is_active", "yes"}, {"url", "x"}}}}));
    const auto clear = DynamicButtonRecord::from(
        Json{{"login_button", {{"is_active", true}, {"url", "x"}, {"button_color", 0x00FF0000}}}});
    ASSERT_TRUE(clear);
    EXPECT_EQ(QColor::fromRgba(clear->buttonColor).alpha(), 0); // fully transparent

    struct Case {
        QString path;
        QString word;
    };
    const Case cases[] = {
        {QStringLiteral("/Applications/Velto.app/Contents/MacOS/Velto"), QStringLiteral("kestrologic")},
        {QStringLiteral("/Applications/Velto Beta.app/Contents/MacOS/Velto BETA"), QStringLiteral("kestrologicbeta")},
        {QStringLiteral("/Applications/Velto Beta.app/Contents/MacOS/Velto"), QStringLiteral("kestrologic")},
        // No "MacOS" in the path (Linux): the executable's own name.
        {QStringLiteral("/opt/velto-beta/bin/velto-Beta"), QStringLiteral("kestrologicbeta")},
        {QStringLiteral("/home/me/velto/build/src/host/velto"), QStringLiteral("kestrologic")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(appIdentifierWord(c.path), c.word) << c.path.toStdString();

    DynamicButtonRecord r;
    r.url = QStringLiteral("https://a.example/{appname}/x?app={appname}");
    EXPECT_EQ(dynamicButtonAddress(r, QStringLiteral("/x/MacOS/Velto")),
              QStringLiteral("https://a.example/kestrologic/x?app=kestrologic"));
    r.url = QStringLiteral("https://a.example/plain");
    EXPECT_EQ(dynamicButtonAddress(r, QStringLiteral("/x/MacOS/Velto")), r.url);
}

// The button owns its picture's download: a button that goes while the
// picture is still coming leaves no request behind.
TEST(DynamicButtonTest, APictureStillComingGoesWithItsButton)
{
    SilentPeer peer;
    const QUrl icon = peer.url(QStringLiteral("/icon.png"));
    const auto running = [&] {
        int n = 0;
        for (const HttpCall *call : runningHttpCalls())
            n += call->url() == icon ? 1 : 0;
        return n;
    };
    DynamicButtonRecord record;
    record.url = QStringLiteral("https://a.example/x");
    record.iconUrl = icon.toString();
    auto *button = new DynamicLoginButton(record, QStringLiteral("Sign in with Google"));
    EXPECT_EQ(running(), 1);
    delete button;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(running(), 0);
}

TEST(SignUpTest, ValidationRegistrationAddressAndTheNotice)
{
    AccountFixture f;
    f.mountLogin();
    auto *signUp = new SignUp(f.state, f.screens, f.client(), f.env.prefs.store(), *f.screens.processRunner,
                              f.screens.linkRequests, *f.opener);
    f.nav.push(signUp, QStringLiteral("SignUp"));

    EXPECT_FALSE(signUp->validateFields());
    EXPECT_EQ(signUp->firstName()->error(), QStringLiteral("Enter your first name"));
    EXPECT_EQ(signUp->lastName()->error(), QStringLiteral("Enter your last name"));
    EXPECT_EQ(signUp->email()->error(), QStringLiteral("Enter your email"));
    signUp->firstName()->setText(QStringLiteral("   "));
    signUp->lastName()->setText(QStringLiteral("Zo\u00EB Smith"));
    signUp->email()->setText(QStringLiteral(" jo@x.io "));
    EXPECT_FALSE(signUp->validateFields());
    EXPECT_EQ(signUp->firstName()->error(), QStringLiteral("Enter your first name"));
    EXPECT_FALSE(signUp->lastName()->error());
    EXPECT_FALSE(signUp->email()->error());

    Deployment deployment = f.state.deploymentProvider().value();
    deployment.domainNameNoScheme = QStringLiteral("app.example");
    f.state.deploymentProvider().set(deployment);
    signUp->firstName()->setText(QStringLiteral("Jo Ann"));
    runTask(signUp->signUpWithEmail());
    ASSERT_EQ(f.opener->opened.size(), 1);
    EXPECT_EQ(f.opener->opened[0].toString(QUrl::FullyEncoded),
              QStringLiteral("https://app.example/auth/app?appName=kestrologic&firstName=Jo+Ann&lastName=Zo%C3%AB+Smith"
                             "&email=+jo%40x.io+"));
    EXPECT_EQ(f.env.prefs.store().getString(QStringLiteral("email")), QStringLiteral(" jo@x.io "));
    EXPECT_EQ(f.topName(), QStringLiteral("VerificatonScreen"));
    EXPECT_EQ(f.nav.depth(), 2);
    // After its 30 seconds (paced) the notice returns to the first screen.
    EXPECT_TRUE(f.waitForTop(QStringLiteral("Login")));
    EXPECT_EQ(f.nav.depth(), 1);
}

// Where no browser opens, "Forgot Password?" and "Sign Up with Email" show
// the address to copy; the sign-up goes on to its notice once it is closed.
TEST(LinkNoticeTest, AddressesNoBrowserTakesAreShownToCopy)
{
    AccountFixture f;
    f.opener->accept = false;
    Login *login = f.mountLogin();
    ASSERT_TRUE(waitForBody(login, LoginBody::form));
    emit login->actions()->forgotPassword();
    ASSERT_TRUE(waitUntil([&] { return shownLinkNotice(f.nav).dialog != nullptr; }));
    ShownLinkNotice notice = shownLinkNotice(f.nav);
    EXPECT_EQ(notice.title, QStringLiteral("The link could not be opened"));
    EXPECT_EQ(notice.address, f.state.deploymentProvider().value().domainName + QStringLiteral("/signin"));
    notice.dialog->button(QStringLiteral("Copy address"))->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), notice.address);
    notice.dialog->button(QStringLiteral("Close"))->click();
    ASSERT_TRUE(f.waitForTop(QStringLiteral("Login")));
    EXPECT_TRUE(f.env.console.hasLineContaining(QStringLiteral("The link could not be opened (Could not launch ")));

    auto *signUp = new SignUp(f.state, f.screens, f.client(), f.env.prefs.store(), *f.screens.processRunner,
                              f.screens.linkRequests, *f.opener);
    f.nav.push(signUp, QStringLiteral("SignUp"));
    signUp->firstName()->setText(QStringLiteral("Jo"));
    signUp->lastName()->setText(QStringLiteral("Smith"));
    signUp->email()->setText(QStringLiteral("jo@x.io"));
    auto task = signUp->signUpWithEmail();
    ASSERT_TRUE(waitUntil([&] { return shownLinkNotice(f.nav).dialog != nullptr; }));
    EXPECT_TRUE(shownLinkNotice(f.nav).address.contains(QStringLiteral("/auth/app?")));
    shownLinkNotice(f.nav).dialog->button(QStringLiteral("Close"))->click();
    EXPECT_TRUE(f.waitForTop(QStringLiteral("VerificatonScreen")));
}

// "Remember me" where no keyring keeps the sign-in: a line under the box
// says it while the box is ticked; with a keyring nothing is said.
TEST(LoginScreenTest, RememberMeWithoutAKeyringSaysUnderTheBoxThatTheSignInLastsThisRun)
{
    const QString notice = QStringLiteral("No keyring is available on this computer: your sign-in is kept for "
                                          "this run only, and you will sign in again next time.");
    for (const bool keyring : {true, false}) {
        SCOPED_TRACE(keyring ? "keyring" : "no keyring");
        AccountFixture f;
        f.env.secrets->setPersists(keyring);
        Login *login = f.mountLogin();
        ASSERT_TRUE(waitForBody(login, LoginBody::form));
        auto *note = login->findChild<QLabel *>(QStringLiteral("rememberNote"));
        ASSERT_NE(note, nullptr);
        emit login->actions()->rememberChanged(true);
        if (keyring) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(note->isHidden());
            EXPECT_EQ(SnackBar::current(login), nullptr);
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return note->isVisible(); }));
        EXPECT_EQ(note->text(), notice);
        emit login->actions()->rememberChanged(false);
        EXPECT_TRUE(note->isHidden());
        emit login->actions()->rememberChanged(true);
        ASSERT_TRUE(waitUntil([&] { return note->isVisible(); }));

        // Signing in with the line shown says nothing more.
        login->emailField()->setText(AccountFixture::kEmail);
        login->passwordField()->setText(AccountFixture::kPassword);
        emit login->actions()->login();
        ASSERT_TRUE(f.waitForTop(QStringLiteral("AppShell")));
        QCoreApplication::processEvents();
        EXPECT_EQ(SnackBar::current(&f.nav), nullptr);
    }
}

// Ticked and signed in before the line could show: the window tells it once
// the sign-in is in, over the next screen.
TEST(LoginScreenTest, ASignInThatLastsThisRunIsToldAlsoAfterTheSignInPageWent)
{
    AccountFixture f;
    f.env.secrets->setPersists(false);
    Login *login = f.mountLogin();
    ASSERT_TRUE(waitForBody(login, LoginBody::form));
    login->actions()->setRemember(true);
    login->emailField()->setText(AccountFixture::kEmail);
    login->passwordField()->setText(AccountFixture::kPassword);
    emit login->actions()->login();
    ASSERT_TRUE(f.waitForTop(QStringLiteral("AppShell")));
    ASSERT_TRUE(waitUntil([&] { return SnackBar::current(&f.nav) != nullptr; }));
    EXPECT_TRUE(SnackBar::current(&f.nav)->text().contains(QStringLiteral("kept for this run only")));
}

TEST(CheckUpdateTest, TheLinkFollowsTheProcessor)
{
    for (const auto &[arch, expected] : {std::pair{QStringLiteral("arm64\n"), QStringLiteral("https://s.example/a")},
                                         std::pair{QStringLiteral("x86_64\n"), QStringLiteral("https://s.example/i")}}) {
        AccountFixture f({QStringLiteral("uname")});
        f.fakeTools->answer(QStringLiteral("uname"), {QStringLiteral("-m")}, arch);
        CheckUpdate update(QStringLiteral("https://s.example/a"), QStringLiteral("https://s.example/i"),
                           f.fakeTools->runner, *f.opener);
        runTask(update.download());
        ASSERT_TRUE(waitUntil([&] { return !f.opener->opened.isEmpty(); }));
        EXPECT_EQ(f.opener->opened[0], QUrl(expected));
    }
}

TEST(LoginScreenTest, EveryControlOfTheFormHasANameAndRememberMeShowsItsTick)
{
    AccountFixture f;
    Login *login = f.mountLogin();
    ASSERT_TRUE(waitForBody(login, LoginBody::form));
    EXPECT_EQ(inaccessibleControls(&f.nav).join(u'\n').toStdString(), "");

    // The fields take text by their names, as assistive technology types.
    QAccessibleInterface *email = findAccessible(&f.nav, QAccessible::EditableText, "Email");
    ASSERT_TRUE(email && email->editableTextInterface());
    email->editableTextInterface()->insertText(0, "dev@velto.local");
    EXPECT_EQ(login->emailField()->text(), "dev@velto.local");
    ASSERT_TRUE(findAccessible(&f.nav, QAccessible::EditableText, "Password"));

    // The tick box says whether it is ticked, and its action ticks it.
    QAccessibleInterface *remember = findAccessible(&f.nav, QAccessible::CheckBox, "Remember me");
    ASSERT_TRUE(remember);
    EXPECT_TRUE(remember->state().checkable);
    EXPECT_FALSE(remember->state().checked);
    ASSERT_TRUE(pressAccessible(remember));
    EXPECT_TRUE(remember->state().checked);
    ASSERT_TRUE(pressAccessible(remember));
    EXPECT_FALSE(remember->state().checked);

    // The eye says what pressing it does.
    QAccessibleInterface *eye = findAccessible(&f.nav, QAccessible::Button, "Show password");
    ASSERT_TRUE(eye);
    ASSERT_TRUE(pressAccessible(eye));
    EXPECT_FALSE(login->passwordField()->isTextHidden());
    EXPECT_EQ(eye->text(QAccessible::Name), "Hide password");
}

// The form walked with the keyboard alone: Tab goes from the e-mail box
// through the password and "Remember me" to "Login" in the order they are
// shown, Space ticks the box and Return on "Login" signs in.
TEST(LoginScreenTest, TheFormIsWalkedAndSentWithTheKeyboardAlone)
{
    AccountFixture f;
    Login *login = f.mountLogin();
    ASSERT_TRUE(waitForBody(login, LoginBody::form));
    ASSERT_TRUE(showActive(&f.nav));
    QLineEdit *email = login->emailField()->lineEdit();
    QLineEdit *password = login->passwordField()->lineEdit();
    auto *remember = login->actions()->findChild<VeltoCheckbox *>();
    ASSERT_NE(remember, nullptr);
    ASSERT_EQ(remember->accessibleName(), QStringLiteral("Remember me"));
    VeltoTextButton *loginButton = login->actions()->loginButton();

    email->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(email, AccountFixture::kEmail);
    QList<QWidget *> visited;
    ASSERT_TRUE(tabUntil([&](QWidget *w) {
        visited << w;
        return w == loginButton;
    }));
    const qsizetype atPassword = visited.indexOf(password);
    const qsizetype atRemember = visited.indexOf(remember);
    ASSERT_GE(atPassword, 0);
    ASSERT_GT(atRemember, atPassword) << "\"Remember me\" comes after the password, before \"Login\"";
    for (QWidget *w : visited)
        EXPECT_TRUE(login->isAncestorOf(w)) << w->metaObject()->className();

    // Back to the password, typed; on to the box, ticked with Space.
    password->setFocus(Qt::BacktabFocusReason);
    QTest::keyClicks(password, AccountFixture::kPassword);
    ASSERT_EQ(tabUntil([&](QWidget *w) { return w == remember; }), remember);
    typeKey(Qt::Key_Space);
    EXPECT_TRUE(login->actions()->remember());
    ASSERT_EQ(tabUntil([&](QWidget *w) { return w == loginButton; }), loginButton);
    typeKey(Qt::Key_Return);
    ASSERT_TRUE(f.waitForTop(QStringLiteral("AppShell")));
    EXPECT_EQ(f.env.prefs.store().getString(QStringLiteral("email")), AccountFixture::kEmail);
}

} // namespace
