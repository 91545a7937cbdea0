#pragma once

#include "core/utils/json.h"

#include <QUrl>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace velto {

class AppRoutes;
class BackendClient;
class LinkRequests;
class LoginTextField;
class PreferenceStore;
class ProcessRunner;
class StateContainer;
class UrlOpener;
class VeltoCheckbox;

// The web application's registration page with the names and e-mail filled
// in (form-encoded in UTF-8, as typed).
QUrl registrationUrl(const QString &domainNoScheme, const QString &firstName, const QString &lastName,
                     const QString &email);

// The sign-up hand-off: first name, last name and e-mail, checked and
// remembered, then the registration page in the browser and the
// verification notice in place of this screen.
class SignUp : public QWidget {
    Q_OBJECT
public:
    // The deployment's dynamic components and web address come from the
    // state container; the newer components are read from `backend`, which
    // outlives the page; the names and e-mail are remembered in
    // `preferences`; the permission probe runs on `runner`; web pages open
    // through `urlOpener`, and the sign-in link the web application sends
    // back is awaited in `linkRequests`.
    SignUp(StateContainer &state, AppRoutes &routes, BackendClient &backend, PreferenceStore &preferences,
           ProcessRunner &runner, LinkRequests &linkRequests, UrlOpener &urlOpener,
           QWidget *parent = nullptr);

    LoginTextField *firstName() const { return m_first; }
    LoginTextField *lastName() const { return m_last; }
    LoginTextField *email() const { return m_email; }

    bool validateFields();
    // "Sign Up with Email".
    QCoro::Task<void> signUpWithEmail();
    // "Sign In": back to the first screen.
    void goToLogin();

private:
    QCoro::Task<void> checkVersion();
    QCoro::Task<void> checkPermissions();
    void showDynamicButton();

    StateContainer &m_state;
    Json m_dynamic;
    AppRoutes &m_routes;
    BackendClient &m_backend;
    ProcessRunner &m_runner;
    QWidget *m_dynamicBox = nullptr;
    LoginTextField *m_first = nullptr;
    LoginTextField *m_last = nullptr;
    LoginTextField *m_email = nullptr;
    VeltoCheckbox *m_offersBox = nullptr;
    PreferenceStore &m_preferences;
    LinkRequests &m_linkRequests;
    UrlOpener &m_urlOpener;
};

// Asks the user to confirm the account by e-mail; returns to the first
// screen on its own after 30 seconds.
class VerificationScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kReturnMs = 30000;
    explicit VerificationScreen(AppRoutes &routes, QWidget *parent = nullptr);

private:
    void goToLogin();

    AppRoutes &m_routes;
};

} // namespace velto
