#pragma once

#include "core/models/deployment.h"
#include "core/utils/json.h"
#include "platform/backend_session.h"

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

class AnalyticsClient;
class BackendClient;
class PreferenceStore;
class ProcessRunner;

// What the backend's settings row ("utils") says.
struct SettingsRow {
    // The row as read.
    Json row;
    // The deployment it was read into, with the addresses and switches the
    // row gives (each as far as the row could be read).
    Deployment deployment;
    // The row holds an object "dynamic_components" (now in the deployment).
    bool hasDynamicComponents = false;
};

// A newer version of the program than this one, as the settings row and the
// newest product version give it.
struct UpdateOffer {
    bool newer = false;
    // Only when newer: the downloads and whether the update is mandatory.
    QString siliconLink;
    QString intelLink;
    bool mandatory = false;
};

// The account work of the sign-in screen: the session restore, the password
// sign-in and its usage report, the first-run flag at the backend, the
// identification at analytics, the saved e-mail, and the settings row with
// the update check. It holds no state of its own and touches no screen: the
// caller applies what it returns.
class AccountService {
public:
    // The installed versions reported at identification are read from the
    // bundles in `applicationsFolder`. The version and machine reads of the
    // reports run on `runner`.
    AccountService(BackendClient &backend, AnalyticsClient &analytics, PreferenceStore &preferences,
                   QString applicationsFolder, ProcessRunner &runner);

    // The e-mail of the last sign-in, when one was saved.
    std::optional<QString> savedEmail() const;
    void rememberEmail(const QString &email);

    // The session restore: waits for the stored session, puts the session of
    // a sign-in link's token (when not empty) in its place and asks for the
    // user; a session the service calls expired is refreshed once. None when
    // nobody is signed in. A failure of the restore or of the link's session
    // is raised; the token never reaches a log line.
    QCoro::Task<std::optional<BackendUser>> restoreSession(QString token);
    // Signs in with e-mail and password and asks for the user; the usage row
    // goes out without being waited for. Failures are raised.
    QCoro::Task<BackendSession> signIn(QString email, QString password);
    // The first run: a user whose metadata "onboarding_v1" is not yet true
    // is due for the tour: `tourDue` runs, then the flag is set at the
    // backend. Failures are logged only.
    QCoro::Task<void> firstRunCheck(std::function<void()> tourDue);
    // The user's installed DAWs and software to analytics ("email", "daw",
    // "sofware"), then the event "login".
    QCoro::Task<void> identify(BackendUser user);

    // Reads the settings row into `current`: "variables" give the web
    // application's addresses and "zarido" the upload service's, both logged;
    // a row without them is logged and leaves the rest as it was. A failed
    // read is raised.
    QCoro::Task<SettingsRow> readSettingsRow(Deployment current);
    // The newest product version against this build: newer when the row's
    // "version" is newer than this program's; mandatory as the newest
    // product version says. A failed read is raised.
    QCoro::Task<UpdateOffer> checkForUpdate(Json settingsRow);

private:
    QCoro::Task<std::optional<BackendUser>> userOrRefreshed();

    BackendClient &m_backend;
    AnalyticsClient &m_analytics;
    PreferenceStore &m_preferences;
    QString m_applicationsFolder;
ProcessRunner &m_runner;
};

} // namespace velto
