#pragma once

#include "features/export/zarido/zarido_token.h"
#include "state/app_module_controller.h"

#include <QObject>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace velto {

class BackendClient;
class Navigator;
class LinkRequests;
class StateContainer;
class ZaridoProjects;

// What the dispatcher reads of a link: the part after its first "://" up to
// a second "://" (any scheme works), the kind words found in that part
// before its "?", and the query parameters it uses (empty when absent).
struct DeepLink {
    QString rest;
    QString kindText;
    QString token;
    QString name;
    QString title;
    QString message;

    // Whether the link is of that kind: the word stands in the part before
    // the query, so a parameter's text never makes a kind.
    bool is(const QString &word) const { return kindText.contains(word); }
};

// Reads a link; throws a VeltoError when it holds no "://".
DeepLink readDeepLink(const QString &link);
// The link with the value of every "token" parameter masked, for the log.
QString maskedLinkText(const QString &link);

// What a link can ask of the rest of the program; the composition root fills
// them. An empty "quit" takes the default, ending the process at once. The
// pages, the module switch, the settings page and Pro Tools' strip silence
// have none; without one, that part of the link is logged and skipped.
struct DeepLinkActions {
    std::function<QWidget *(const QString &token)> loginPage{};
    std::function<QWidget *()> onboardingPage{};
    std::function<void(AppModule)> showModule{};
    std::function<QCoro::Task<void>()> showSettings{};
    std::function<QCoro::Task<void>()> proToolsStripSilence{};
    std::function<void()> quit{};
    // Brings the main window forward (a module link).
    std::function<void()> showWindow{};
    // The root navigator (the window's), once the root view exists.
    std::function<Navigator *()> rootNavigator{};
};

// Turns incoming links into actions: store the upload-service token, sign in
// with a token, switch the work module, run a named function, show a message
// dialog. Every link is dropped while the program is busy (a print run, a
// session set-up). Links are handled as they come; a link's failure is
// logged as an uncaught error and ends only that link.
class DeepLinkDispatcher : public QObject {
    Q_OBJECT
public:
    // How long a quit waits for the DAW work under way to stop and put the
    // session back.
    static constexpr int kQuitStopLimitMs = 30'000;

    // A "route" link needs a session of `backend`, "logout" signs out of it;
    // a new upload-service token goes to `zaridoToken`'s stores and
    // invalidates `zaridoProjects`. A link with a token is taken only when
    // `linkRequests` waits for it. All three outlive the dispatcher.
    DeepLinkDispatcher(StateContainer &state, BackendClient &backend, ZaridoProjects &zaridoProjects,
                       ZaridoTokenStores zaridoToken, LinkRequests &linkRequests, DeepLinkActions actions = {},
                       QObject *parent = nullptr);

    // Starts handling the link without waiting.
    void dispatch(const QString &link);
    // Handles one link; completes when each of its kinds is handled.
    QCoro::Task<void> handle(QString link);

private:
    QCoro::Task<void> runFunction(QString name);
    QCoro::Task<void> showMessage(QString title, QString message);

    StateContainer &m_state;
    BackendClient &m_backend;
    ZaridoProjects &m_zaridoProjects;
    ZaridoTokenStores m_zaridoToken;
    LinkRequests &m_linkRequests;
    DeepLinkActions m_actions;
};

} // namespace velto
