/*
 * Runs the start-up and the sign-in, and shows one of five bodies in a stack. The choice rests on
 * m_accessibility, m_mandatoryUpdate, m_signedIn and the shared onboarding flag: the tasks write
 * these and call rebuild(), which asks chooseLoginBody(). Once the first frame is out the form is
 * built, then initAll() and getInitials() run side by side, and their answers may come in either
 * order. The page can be destroyed during a wait, so the tasks test a QPointer to it before
 * touching it again. A signed-in user with no tour due goes from the spinner through
 * scheduleHandOver() to goToHome().
 */
#include "features/login/login_page.h"

#include "core/services/link_requests.h"
#include "core/logging/log.h"
#include "core/models/deployment.h"
#include "core/services/account_service.h"
#include "core/services/permissions.h"
#include "core/utils/delay.h"
#include "core/utils/errors.h"
#include "core/utils/first_frame_gate.h"
#include "core/utils/task_spawner.h"
#include "features/login/check_permissions.h"
#include "features/login/check_update.h"
#include "features/login/login_form.h"
#include "features/login/sign_up_page.h"
#include "features/onboarding/onboarding_page.h"
#include "features/shell/app_routes.h"
#include "platform/analytics_client.h"
#include "platform/backend_client.h"
#include "platform/hot_keys.h"
#include "platform/preference_store.h"
#include "platform/secret_store.h"
#include "shared/dialogs/link_notice.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/snack_bar.h"
#include "shared/widgets/velto_icons.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QLineEdit>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace velto {

namespace {
const QString kLoginError = QStringLiteral("Incorrect email or password. Please try again!");
const QString kNoKeyringNotice = QStringLiteral(
    "No keyring is available on this computer: your sign-in is kept for this run only, and you will sign in "
    "again next time.");
} // namespace

// The order of the tests is the order of importance. A missing permission beats an update, and an
// update beats the sign-in state, so the update shows even while the session is still being
// restored. With permission granted, no update, signed in and a tour due, the result is
// onboarding.
LoginBody chooseLoginBody(std::optional<bool> accessibility, bool mandatoryUpdate, std::optional<bool> signedIn,
                          bool onboardingDue)
{
    // An unset optional does not equal false, so a probe that has not answered yet falls through
    // to the spinner below and does not flash the permission screen.
    if (accessibility == false)
        return LoginBody::permissions;
    if (mandatoryUpdate)
        return LoginBody::update;
    if (!signedIn || !accessibility)
        return LoginBody::spinner;
    // The spinner for a signed-in user is no longer a wait for answers: rebuild() takes it as the
    // sign to hand over to the shell.
    if (*signedIn)
        return onboardingDue ? LoginBody::onboarding : LoginBody::spinner;
    return LoginBody::form;
}

Login::Login(StateContainer &state, AppRoutes &routes, AnalyticsClient &analytics, QString token, QWidget *parent,
             HotKeyManager &hotKeys, BackendClient &backend, PreferenceStore &preferences,
             std::shared_ptr<SecretStore> secrets, QString applicationsFolder, ProcessRunner &runner,
             LinkRequests &linkRequests, UrlOpener &urlOpener, VideoPlayerFactory videoPlayers)
    : QWidget(parent),
      m_state(state),
      m_routes(routes),
      m_hotKeys(hotKeys),
      m_analytics(analytics),
      m_backend(backend),
      m_runner(runner),
      m_account(backend, analytics, preferences, std::move(applicationsFolder), runner),
      m_token(std::move(token)),
      m_preferences(preferences),
      m_secrets(std::move(secrets)),
      m_linkRequests(linkRequests),
      m_urlOpener(urlOpener),
      m_videoPlayers(std::move(videoPlayers))
{
    setObjectName(QStringLiteral("Login"));
    setAutoFillBackground(true);
    m_stack = new QStackedLayout(this);

    m_spinnerPage = new QWidget(this);
    auto *spin = new QVBoxLayout(m_spinnerPage);
    spin->addWidget(new VeltoSpinner(36, m_spinnerPage), 0, Qt::AlignCenter);
    m_stack->addWidget(m_spinnerPage);
    // The tour flag lives in the shared state, so its change has to trigger a new choice; when it
    // is cleared, the onboarding body gives way to the spinner and the hand-over starts.
    connect(&state.utilityStatesProvider(), &StateHolder::changed, this, &Login::rebuild);

    rebuild();
    // The first frame shows the spinner: the form (fonts, fields) and the
    // start-up work (a process, the keyring, requests) come right after it.
    afterFirstFrame(this, [this] {
        // Has to come before the two tasks, because getSavedEmail() and checkVersion() write to
        // the form's widgets even when another body is showing.
        buildForm();
        spawnGuarded(initAll(), QStringLiteral("initAll"));
        spawnGuarded(getInitials(), QStringLiteral("_getInitials"));
    });
}

void Login::buildForm()
{
    // Called from the first-frame handler and again from rebuild(); the second call finds the page
    // and leaves its typed text alone.
    if (m_formPage)
        return;
    m_formPage = new QWidget(this);
    m_formPage->setObjectName(QStringLiteral("signInForm"));
    auto *outer = new QVBoxLayout(m_formPage);
    outer->setAlignment(Qt::AlignCenter);
    auto *columnBox = new QWidget(m_formPage);
    columnBox->setFixedWidth(300);
    auto *column = new QVBoxLayout(columnBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new VeltoLogo(100, columnBox), 0, Qt::AlignHCenter);
    m_email = new LoginEmailField(QStringLiteral("Email"), columnBox);
    m_email->setObjectName(QStringLiteral("emailField"));
    m_password = new LoginPasswordField(QStringLiteral("Password"), columnBox);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_actions = new LoginActionsSection(columnBox);
    column->addWidget(m_email);
    column->addWidget(m_password);
    column->addWidget(m_actions);
    outer->addWidget(columnBox, 0, Qt::AlignCenter);
    m_stack->addWidget(m_formPage);

    // Enter in either box and the "Login" button take the same path, so the fields are checked
    // whichever way the user submits.
    const auto submit = [this] { spawnGuarded(validateAndLogin(), QStringLiteral("_validateAndLogin")); };
    connect(m_email, &LoginTextField::submitted, this, submit);
    connect(m_password, &LoginTextField::submitted, this, submit);
    connect(m_actions, &LoginActionsSection::login, this, submit);
    connect(m_password, &LoginTextField::visibilityToggled, this,
            [this] { m_password->setHidden(!m_password->isTextHidden()); });
    // Connected before the handler below, and Qt calls slots in the order of connection, so the
    // checkbox already holds the new value when checkRememberMe() reads it.
    connect(m_actions, &LoginActionsSection::rememberChanged, m_actions, &LoginActionsSection::setRemember);
    connect(m_actions, &LoginActionsSection::rememberChanged, this, [this](bool remember) {
        if (remember)
            spawnGuarded(checkRememberMe(), QStringLiteral("Login.checkRememberMe"));
        else
            m_actions->setRememberNote(QString());
    });
    connect(m_actions, &LoginActionsSection::forgotPassword, this, [this] {
        // Registered before the browser opens, so a sign-in link that comes back is expected.
        m_linkRequests.expect(LinkRequest::browserSignIn);
        openLinkFrom(m_state.deploymentProvider().value().domainName + QStringLiteral("/signin"), this, m_urlOpener);
    });
    connect(m_actions, &LoginActionsSection::dynamicButtonPressed, this, [this](const DynamicButtonRecord &record) {
        spawnGuarded(openDynamicButtonPage(record, Navigator::rootOf(this), m_linkRequests, m_urlOpener),
                     QStringLiteral("dynamicButton"));
    });
    connect(m_actions, &LoginActionsSection::signUp, this, &Login::openSignUp);
}

// Can be called at any time and as often as needed. Each page is made when it is first chosen and
// kept in the stack, so going back to it keeps its state. Work that belongs to entering the form
// is tied to a change of m_body and does not repeat on later calls.
void Login::rebuild()
{
    const bool onboardingDue = m_state.utilityStatesProvider().onboarding();
    const LoginBody body = chooseLoginBody(m_accessibility, m_mandatoryUpdate, m_signedIn, onboardingDue);
    QWidget *page = m_spinnerPage;
    switch (body) {
    case LoginBody::permissions:
        if (!m_permissions) {
            m_permissions = new CheckPermissions(m_routes, m_runner, this);
            m_stack->addWidget(m_permissions);
        }
        page = m_permissions;
        break;
    case LoginBody::update:
        // The links are handed over once, when the page is made, so they have to be stored before
        // m_mandatoryUpdate leads here; checkVersion() does it in that order.
        if (!m_update) {
            m_update = new CheckUpdate(m_siliconLink, m_intelLink, m_runner, m_urlOpener, this);
            m_stack->addWidget(m_update);
        }
        page = m_update;
        break;
    case LoginBody::onboarding:
        if (!m_onboarding) {
            m_onboarding = new Onboarding(m_state, m_routes, m_analytics, m_preferences, m_runner, m_urlOpener,
                                          m_videoPlayers, this);
            m_stack->addWidget(m_onboarding);
        }
        page = m_onboarding;
        break;
    case LoginBody::form:
        // The focus calls below are queued because the form becomes the current page only at the
        // end of this function. With an e-mail already in the box the focus goes to the password.
        // The line edit is the timer's context, so the call is dropped if it is destroyed first.
        buildForm();
        page = m_formPage;
        // The form comes up ready to type the e-mail.
        if (m_body != LoginBody::form && m_email->text().isEmpty())
            QTimer::singleShot(0, m_email->lineEdit(), [edit = m_email->lineEdit()] { edit->setFocus(); });
        else if (m_body != LoginBody::form)
            QTimer::singleShot(0, m_password->lineEdit(), [edit = m_password->lineEdit()] { edit->setFocus(); });
        // Whether a keyring keeps the sign-in is known before "Remember me"
        // is ticked.
        if (m_body != LoginBody::form)
            spawnGuarded(
                [](std::shared_ptr<SecretStore> secrets) -> QCoro::Task<void> {
                    // The store comes in as a parameter, not a capture: parameters are copied into
                    // the coroutine, while captures would go with the temporary lambda at the
                    // first suspension.
                    const bool persists = co_await secrets->persists();
                    Q_UNUSED(persists);
                }(m_secrets),
                QStringLiteral("Login.askKeyring"));
        break;
    case LoginBody::spinner:
        // The spinner also stands for "not known yet", so both answers are tested again before
        // leaving the page.
        if (m_signedIn == true && m_accessibility.has_value())
            scheduleHandOver();
        break;
    }
    m_stack->setCurrentWidget(page);
    // m_body is updated last, since the form branch above compares it with the new choice to tell
    // an arrival from a repeat.
    if (body != m_body) {
        m_body = body;
        emit bodyChanged(body);
    }
}

// Called on each rebuild() that finds the user signed in with no tour due. It either starts one
// bounded wait for the version, returns while that wait runs, or queues the move to the shell
// once. Both the end of the wait and the end of the version check call rebuild(), which leads back
// here or to the update screen.
void Login::scheduleHandOver()
{
    if (m_handOverScheduled)
        return;
    // The version read decides whether a mandatory update stands in the way;
    // the hand-over waits for it, for a bounded time.
    if (!m_versionChecked && !m_versionWaitOver) {
        if (!m_versionWaitStarted) {
            m_versionWaitStarted = true;
            QTimer::singleShot(pacedMs(kVersionWaitMs), this, [this] {
                m_versionWaitOver = true;
                rebuild();
            });
        }
        return;
    }
    m_handOverScheduled = true;
    // Queued, because replacing the page at once would pull it from under rebuild(), which still
    // has to switch the stack and emit its signal.
    QTimer::singleShot(0, this, &Login::goToHome);
}

void Login::goToHome()
{
    // Without a navigator above this page nothing happens, and no shell is created.
    if (Navigator *nav = Navigator::of(this))
        nav->replaceAll(m_routes.shell(), QStringLiteral("AppShell"));
}

QCoro::Task<void> Login::checkRememberMe()
{
    QPointer<Login> self(this);
    // The local copy keeps the store alive through the wait even if the page, and its own pointer,
    // goes.
    const std::shared_ptr<SecretStore> secrets = m_secrets;
    const bool persists = co_await secrets->persists();
    // The checkbox is read again after the wait, since the user may have cleared it in the
    // meantime; the note would then stand under an empty box.
    if (!self || persists || !self->m_actions->remember())
        co_return;
    // Said where the box is, for as long as it is ticked.
    self->m_toldNoKeyring = true;
    // The flag set above stays set when the box is cleared later, so login() does not repeat the
    // notice in a snack bar.
    self->m_actions->setRememberNote(kNoKeyringNotice);
}

// Works from its arguments alone and not from the page, which may be replaced while the store is
// asked.
QCoro::Task<void> Login::tellSignInLastsThisRun(QPointer<Login> page, QPointer<QWidget> window,
                                                std::shared_ptr<SecretStore> secrets)
{
    // The answer may come after the page went (a quick "Login"): the
    // window says it then, once.
    const bool persists = co_await secrets->persists();
    // A page that is gone cannot say whether it told the user, so the notice is then shown,
    // provided the window is still there.
    if (persists || (page && page->m_toldNoKeyring) || !window)
        co_return;
    // Set on the page so that a second sign-in from it does not show the notice again.
    if (page)
        page->m_toldNoKeyring = true;
    SnackBar::show(window, kNoKeyringNotice, SnackBar::Tone::failure);
}

void Login::openSignUp()
{
    // A failed sign-in's message belongs to that attempt: it is gone when
    // the form is seen again after the sign-up page.
    m_actions->setMessage(QString());
    // Pushed on top, so this page stays underneath with its typed e-mail and comes back as it was.
    if (Navigator *nav = Navigator::of(this))
        nav->push(new SignUp(m_state, m_routes, m_backend, m_preferences, m_runner, m_linkRequests, m_urlOpener),
                  QStringLiteral("SignUp"));
}

// The steps run one after the other: the permission answer comes first because it decides the
// body, and the version check, which waits for the backend, comes last so that it does not hold up
// the hot key or the saved e-mail.
QCoro::Task<void> Login::initAll()
{
    QPointer<Login> self(this);
    try {
        co_await checkPermissions();
        if (!self)
            co_return;
        addHotkey();
        getSavedEmail();
        co_await checkVersion();
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Start-up of the sign-in screen ended: ") + errorText(e));
    }
    // checkVersion() can end early or throw without setting the flag. It is set here in those
    // cases, so that a signed-in user does not wait out the whole time limit for an answer that
    // will not come.
    if (self && !self->m_versionChecked) {
        self->m_versionChecked = true;
        self->rebuild();
    }
}

QCoro::Task<void> Login::checkPermissions()
{
    QPointer<Login> self(this);
    // A probe that cannot run counts as "not granted": the permission screen
    // then polls again.
    const bool granted = co_await probePermission(Permission::accessibility, m_runner);
    logDebug(QStringLiteral("access ") + (granted ? QStringLiteral("true") : QStringLiteral("false")));
    if (!self)
        co_return;
    // From here on the optional has a value, which ends the spinner for a user known to be signed
    // out and opens the hand-over for one who is signed in.
    self->m_accessibility = granted;
    self->rebuild();
}

// The handler holds a QPointer and tests the sign-in state when the key is pressed, not when it is
// registered, so the key does nothing on the sign-in form.
void Login::addHotkey()
{
    QPointer<Login> self(this);
    const HotKey key{Qt::Key_H, Qt::ControlModifier | Qt::MetaModifier | Qt::ShiftModifier, HotKeyScope::inApp};
    // The key goes with this page: a later sign-in page's key is the one
    // that acts while both are there.
    m_hotKeyId = m_hotKeys.registerHotKey(
        key,
        [self] {
            if (self && self->m_signedIn == true)
                self->goToHome();
        },
        this);
}

void Login::getSavedEmail()
{
    // Without a saved address the box is left as it is.
    if (const auto email = m_account.savedEmail())
        m_email->setText(*email);
}

QCoro::Task<void> Login::checkVersion()
{
    QPointer<Login> self(this);
    // The service is copied: the screen may go while a call is under way.
    AccountService account = m_account;
    auto &deployment = m_state.deploymentProvider();
    const SettingsRow settings = co_await account.readSettingsRow(deployment.value());
    if (!self)
        co_return;
    // Stored even when there is nothing more to read, because other parts of the page, such as the
    // "Forgot Password?" link, take their address from this holder.
    deployment.set(settings.deployment);
    // Leaves before the update check and without setting m_versionChecked; initAll() then sets it.
    if (!settings.hasDynamicComponents)
        co_return;
    m_actions->setDynamicComponents(settings.deployment.dynamicComponents);

    const UpdateOffer update = co_await account.checkForUpdate(settings.row);
    if (!self)
        co_return;
    // An optional update stores its links but leaves m_mandatoryUpdate false, so the update screen
    // does not appear for it.
    if (update.newer) {
        m_siliconLink = update.siliconLink;
        m_intelLink = update.intelLink;
        m_mandatoryUpdate = update.mandatory;
    }
    // Set together with the update result and before rebuild(), which may go straight to the
    // hand-over.
    m_versionChecked = true;
    rebuild();
}

QCoro::Task<void> Login::getInitials()
{
    QPointer<Login> self(this);
    StateContainer *state = &m_state;
    AccountService account = m_account;
    // Captures the shared state and not the page, so the tour is still marked as due if the page
    // goes during the check.
    const std::function<void()> tourDue = [state] { state->utilityStatesProvider().setOnboarding(); };
    const QString token = m_token;
    try {
        const std::optional<BackendUser> user = co_await account.restoreSession(token);
        // No user is an ordinary outcome, not an error: the state becomes a known "signed out",
        // which allows the form.
        if (!user) {
            if (self) {
                self->m_signedIn = false;
                self->rebuild();
            }
            co_return;
        }
        // Comes before m_signedIn is set. Marking the tour as due can trigger rebuild() by itself,
        // and that call still sees an unknown sign-in and stays on the spinner; set the other way
        // round, a rebuild in between could hand over to the shell and skip the tour.
        co_await account.firstRunCheck(tourDue);
        if (self)
            self->m_signedIn = true;
        co_await account.identify(*user);
    } catch (const std::exception &e) {
        // The message names the failure; a sign-in link's token never
        // reaches the log.
        logDebug(QStringLiteral("Session restore failed: ") + errorText(e));
        if (self)
            self->m_signedIn = false;
    }
    if (self)
        self->rebuild();
}

// Both boxes are checked before the result is formed, so two mistakes show at once, and a valid
// box loses its earlier error. On a mistake the message of an earlier attempt is cleared, leaving
// just the field errors.
bool Login::validateFields()
{
    const auto email = emailError(m_email->text());
    const auto password = passwordError(m_password->text());
    m_email->setError(email);
    m_password->setError(password);
    if (email || password)
        m_actions->setMessage(QString());
    return !email && !password;
}

QCoro::Task<void> Login::validateAndLogin()
{
    if (!validateFields())
        co_return;
    // Saved before the sign-in is tried, so the address is there next time even if this attempt
    // fails.
    m_account.rememberEmail(m_email->text());
    co_await login();
}

QCoro::Task<void> Login::login()
{
    QPointer<Login> self(this);
    StateContainer *state = &m_state;
    AccountService account = m_account;
    const std::function<void()> tourDue = [state] { state->utilityStatesProvider().setOnboarding(); };
    // The fields and the checkbox are read before the first wait: the attempt uses what was there
    // when it was submitted, whatever is edited meanwhile, and needs no widget afterwards.
    const QString email = m_email->text();
    const QString password = m_password->text();
    const bool remember = m_actions->remember();
    const QPointer<QWidget> window = this->window();
    const std::shared_ptr<SecretStore> secrets = m_secrets;
    try {
        const BackendSession session = co_await account.signIn(email, password);
        // Reached only after a successful sign-in, since a failure throws past it. The notice runs
        // as its own task, so asking the keyring does not delay the sign-in, and it is skipped if
        // the note under the checkbox has already said it.
        if (remember && !(self && self->m_toldNoKeyring))
            spawnGuarded(tellSignInLastsThisRun(self, window, secrets), QStringLiteral("Login.rememberMe"));
        // The tour is settled before m_signedIn is set, for the same reason as in getInitials().
        co_await account.firstRunCheck(tourDue);
        if (self)
            self->m_signedIn = true;
        co_await account.identify(session.user);
    } catch (const std::exception &e) {
        logDebug(QStringLiteral("Sign-in failed: ") + errorText(e), LogLevel::error);
        if (self)
            self->m_actions->setMessage(kLoginError);
    }
    // Leads to the tour or the hand-over after a success; after a rejected sign-in the state is
    // unchanged, so the form stays with its message.
    if (self)
        self->rebuild();
}

} // namespace velto
