#pragma once

#include "core/services/account_service.h"
#include "core/utils/json.h"
#include "platform/video_player.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QStackedLayout;

namespace velto {

class HotKeyManager;
class LinkRequests;
class PreferenceStore;
class ProcessRunner;
class SecretStore;
class UrlOpener;
class StateContainer;
class AppRoutes;
class LoginEmailField;
class LoginPasswordField;
class LoginActionsSection;
class CheckPermissions;
class CheckUpdate;
class Onboarding;
struct BackendUser;

// What the sign-in screen shows, decided at every change.
enum class LoginBody { permissions, update, spinner, onboarding, form };

// The rule: the permission gate while Accessibility is missing, the update
// gate while a mandatory update exists, a spinner until both the
// Accessibility answer and the session restore are in, the tour or (after
// the hand-over) the shell for a signed-in user, else the form.
LoginBody chooseLoginBody(std::optional<bool> accessibility, bool mandatoryUpdate, std::optional<bool> signedIn,
                          bool onboardingDue);

// The first screen: start gates, the account's start-up (Accessibility
// probe, hot key, saved e-mail, settings and version read), session restore
// and e-mail sign-in, the account work done by the AccountService; it hands
// a signed-in user to the shell.
class Login : public QWidget {
    Q_OBJECT
public:
    // How long a signed-in user waits for the version read before the
    // hand-over goes ahead without it.
    static constexpr int kVersionWaitMs = 10000;

    // `hotKeys` takes the page's hand-over key; the account work goes to
    // `backend`, which outlives the page; `preferences` keeps the saved
    // e-mail and the tour's choice, `secrets` the sign-in;
    // `applicationsFolder` holds the bundles whose versions are reported at
    // sign-in; the permission probes and the machine reads run on `runner`;
    // pages that send the user to the browser for a sign-in link tell
    // `linkRequests`, which outlives the page; web pages open through
    // `urlOpener`; the tour's videos play on players of `videoPlayers`.
    Login(StateContainer &state, AppRoutes &routes, AnalyticsClient &analytics, QString token, QWidget *parent,
          HotKeyManager &hotKeys, BackendClient &backend, PreferenceStore &preferences,
          std::shared_ptr<SecretStore> secrets, QString applicationsFolder, ProcessRunner &runner,
          LinkRequests &linkRequests, UrlOpener &urlOpener, VideoPlayerFactory videoPlayers);

    const QString &token() const { return m_token; }
    LoginBody body() const { return m_body; }
    LoginEmailField *emailField() const { return m_email; }
    LoginPasswordField *passwordField() const { return m_password; }
    LoginActionsSection *actions() const { return m_actions; }
    std::optional<bool> signedIn() const { return m_signedIn; }
    bool mandatoryUpdate() const { return m_mandatoryUpdate; }
    bool versionChecked() const { return m_versionChecked; }
    QString siliconLink() const { return m_siliconLink; }
    QString hotKeyId() const { return m_hotKeyId; }

    // The form's "Login" (Enter in either box does the same).
    QCoro::Task<void> validateAndLogin();
    bool validateFields();
    // The hot key's hand-over: every route replaced by the shell.
    void goToHome();
    // "Remember me" ticked: where no keyring keeps the sign-in, a line under
    // the box says that it is kept for this run only (while it is ticked).
    QCoro::Task<void> checkRememberMe();
    // Signed in with "Remember me" before that line could show: the window
    // says it once.
    static QCoro::Task<void> tellSignInLastsThisRun(QPointer<Login> page, QPointer<QWidget> window,
                                                    std::shared_ptr<SecretStore> secrets);

signals:
    // The body changed (tests and the screenshot wait for it).
    void bodyChanged(LoginBody body);

private:
    QCoro::Task<void> initAll();
    QCoro::Task<void> checkPermissions();
    void addHotkey();
    void getSavedEmail();
    QCoro::Task<void> checkVersion();
    QCoro::Task<void> getInitials();
    QCoro::Task<void> login();
    void buildForm();
    void rebuild();
    void scheduleHandOver();
    void openSignUp();

    StateContainer &m_state;
    AppRoutes &m_routes;
    HotKeyManager &m_hotKeys;
    AnalyticsClient &m_analytics;
    BackendClient &m_backend;
    ProcessRunner &m_runner;
    AccountService m_account;
    QString m_token;
    std::optional<bool> m_accessibility;
    std::optional<bool> m_signedIn;
    bool m_handOverScheduled = false;
    bool m_mandatoryUpdate = false;
    bool m_versionChecked = false;
    bool m_versionWaitStarted = false;
    bool m_versionWaitOver = false;
    bool m_toldNoKeyring = false;
    QString m_siliconLink;
    QString m_intelLink;
    QString m_hotKeyId;
    LoginBody m_body = LoginBody::spinner;

    QStackedLayout *m_stack = nullptr;
    QWidget *m_spinnerPage = nullptr;
    QWidget *m_formPage = nullptr;
    QPointer<CheckPermissions> m_permissions;
    QPointer<CheckUpdate> m_update;
    QPointer<Onboarding> m_onboarding;
    LoginEmailField *m_email = nullptr;
    LoginPasswordField *m_password = nullptr;
    LoginActionsSection *m_actions = nullptr;
    PreferenceStore &m_preferences;
    std::shared_ptr<SecretStore> m_secrets;
    LinkRequests &m_linkRequests;
    UrlOpener &m_urlOpener;
    VideoPlayerFactory m_videoPlayers;
};

} // namespace velto
