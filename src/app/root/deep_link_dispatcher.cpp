/*
 * Turns the text of a deep link into an action of the program. dispatch starts handle as a guarded
 * task, which parses the link, lets a quit through first, drops other links while DAW work is
 * busy, and then acts on the link's kind. Links that carry a token are followed only if
 * LinkRequests grants the matching request. Page building, module switches and the Pro Tools work
 * come in as DeepLinkActions callbacks, some of which may be unset. Link text goes into logs and
 * errors through maskedLinkText.
 */
#include "root/deep_link_dispatcher.h"

#include "core/daw/engine_services.h"
#include "core/daw/pro_tools/pro_tools_session_ops.h"

#include "core/daw/track_operations/import_calls.h"
#include "core/models/daw.h"
#include "core/logging/file_logger.h"
#include "core/logging/log.h"
#include "core/utils/errors.h"
#include "core/utils/task_spawner.h"
#include "core/services/link_requests.h"
#include "features/export/zarido/zarido_projects.h"
#include "features/export/zarido/zarido_token.h"
#include "platform/backend_client.h"
#include "shared/dialogs/alert_dialog.h"
#include "shared/navigation/navigator.h"
#include "state/engine_values.h"
#include "state/instrument_notifier.h"
#include "state/daw_work.h"
#include "state/state_container.h"
#include "state/utility_states.h"

#include <QUrl>
#include <QHash>
#include <cstdio>
#include <cstdlib>

namespace velto {

namespace {
const QString kSeparator = QStringLiteral("://");

// Treats an unset callback and a null navigator alike. Callers that hold the result across a
// co_await need a QPointer, since the reference does not notice a deletion.
Navigator &requireRootNavigator(const DeepLinkActions &actions)
{
    Navigator *navigator = actions.rootNavigator ? actions.rootNavigator() : nullptr;
    if (!navigator)
        throw StateError(QStringLiteral("The root navigator is not there yet"));
    return *navigator;
}
} // namespace

DeepLink readDeepLink(const QString &link)
{
    const qsizetype start = link.indexOf(kSeparator);
    if (start < 0)
        throw VeltoError(QStringLiteral("Not a link: ") + maskedLinkText(link));
    DeepLink out;
    out.rest = link.mid(start + kSeparator.size());
    const qsizetype second = out.rest.indexOf(kSeparator);
    if (second >= 0)
        out.rest.truncate(second);
    const qsizetype question = out.rest.indexOf(u'?');
    out.kindText = question < 0 ? out.rest : out.rest.left(question);
    if (question >= 0) {
        QString query = out.rest.mid(question + 1);
        const qsizetype fragment = query.indexOf(u'#');
        if (fragment >= 0)
            query.truncate(fragment);
        // Query components: "+" is a blank, then percent-decoding; the
        // first value of a key counts.
        const auto decode = [](QString part) {
            // The blank must be put in before the percent-decoding: "a+b%2Bc" becomes "a b+c",
            // while the other order would lose the real plus.
            part.replace(u'+', u' ');
            return QUrl::fromPercentEncoding(part.toUtf8());
        };
        QHash<QString, QString> values;
        for (const QString &item : query.split(u'&', Qt::SkipEmptyParts)) {
            // Only the first "=" divides key and value, so "token=a=b" keeps "a=b" as its value.
            // An item without "=" counts as a key with an empty value.
            const qsizetype eq = item.indexOf(u'=');
            const QString key = decode(eq < 0 ? item : item.left(eq));
            if (!values.contains(key))
                values.insert(key, eq < 0 ? QString() : decode(item.mid(eq + 1)));
        }
        out.token = values.value(QStringLiteral("token"));
        out.name = values.value(QStringLiteral("name"));
        out.title = values.value(QStringLiteral("title"));
        out.message = values.value(QStringLiteral("message"));
    }
    return out;
}

QString maskedLinkText(const QString &link)
{
    // Every parameter (after "?" or "&", up to the next "&" or "#") whose
    // key reads "token" once decoded as the reader decodes it ("%74oken",
    // "tok%65n") has its value masked, so no spelling of the key lets the
    // token into a log.
    const auto decodedKey = [](QString key) {
        key.replace(u'+', u' ');
        return QUrl::fromPercentEncoding(key.toUtf8());
    };
    QString masked;
    masked.reserve(link.size());
    qsizetype i = 0;
    while (i < link.size()) {
        const QChar c = link[i];
        masked += c;
        ++i;
        if (c != u'?' && c != u'&')
            continue;
        // Stopping at a further "?" lets the text after it be tested as a parameter too: in
        // "?a?token=x" the first item is "a", and the second "?" then opens "token=x", which is
        // masked. An item that does not match leaves i where it is, and the outer loop copies it
        // unchanged.
        qsizetype end = i;
        while (end < link.size() && link[end] != u'&' && link[end] != u'#' && link[end] != u'?')
            ++end;
        const QStringView item = QStringView(link).mid(i, end - i);
        const qsizetype eq = item.indexOf(u'=');
        if (eq >= 0 && decodedKey(item.left(eq).toString()) == u"token") {
            masked += item.left(eq + 1);
            masked += QStringLiteral("***");
            // The masked value runs to the next "&" or "#": a "?" inside it
            // is still part of the value.
            end = i + eq + 1;
            while (end < link.size() && link[end] != u'&' && link[end] != u'#')
                ++end;
            // Resumes on the "&" or "#" that ended the value, so the outer loop copies that
            // character, and an "&" opens the next parameter.
            i = end;
        }
    }
    return masked;
}

DeepLinkDispatcher::DeepLinkDispatcher(StateContainer &state, BackendClient &backend, ZaridoProjects &zaridoProjects,
                                       ZaridoTokenStores zaridoToken, LinkRequests &linkRequests,
                                       DeepLinkActions actions, QObject *parent)
    : QObject(parent), m_state(state), m_backend(backend), m_zaridoProjects(zaridoProjects),
      m_zaridoToken(std::move(zaridoToken)), m_linkRequests(linkRequests), m_actions(std::move(actions))
{
    // A quit action passed in by the caller is kept.
    if (!m_actions.quit)
        m_actions.quit = [] {
            // At once, as asked: every setting is already on disk, and the
            // log's last lines go there now.
            FileLogger::flush();
            // _Exit runs no destructors or exit handlers and need not write out buffered streams,
            // so both flushes have to come before it.
            std::fflush(nullptr);
            std::_Exit(0);
        };
}

void DeepLinkDispatcher::dispatch(const QString &link)
{
    spawnGuarded(handle(link), QStringLiteral("deep link"));
}

// The link is taken by value because the coroutine can outlive the string that dispatch was given.
// Each link gets its own task, so a second one may start while the first is suspended.
QCoro::Task<void> DeepLinkDispatcher::handle(QString link)
{
    const DeepLink l = readDeepLink(link);
    logDebug(QStringLiteral("Deep link received: ") + maskedLinkText(link));
    DawWork &work = m_state.dawWorkProvider();
    if (l.is(QStringLiteral("functions")) && l.name == u"quit") {
        // A quit is never dropped: the DAW work under way is stopped first,
        // so that it puts the session back as it found it.
        const bool ended = co_await work.stopAndWait(kQuitStopLimitMs);
        // The program ends whether or not the work stopped within the limit.
        Q_UNUSED(ended);
        m_actions.quit();
        co_return;
    }
    // A dropped link is not queued: it has to be sent again once the work is over.
    if (work.busy()) {
        logInfo(QStringLiteral("Deep link dropped: ") + work.refusal());
        co_return;
    }
    // A token is taken only when the program sent the user for it.
    if (l.is(QStringLiteral("zarido"))) {
        if (m_linkRequests.take(LinkRequest::zaridoLogin)) {
            co_await storeZaridoToken(m_zaridoToken, l.token);
            // Reached only after the token is stored; if storing throws, the project lists stay as
            // they are.
            m_zaridoProjects.invalidate();
        } else {
            logDebug(QStringLiteral("Zarido link dropped: no login to Zarido was started from Velto."));
        }
    }
    // The token is tested before take is called, so a sign-in link without one leaves a waiting
    // request untouched.
    if (l.is(QStringLiteral("signin")) && !l.token.isEmpty()) {
        if (m_linkRequests.take(LinkRequest::browserSignIn)) {
            Navigator &navigator = requireRootNavigator(m_actions);
            if (!m_actions.loginPage)
                throw StateError(QStringLiteral("No sign-in page to open"));
            // Over the sign-in form the link's page is a second "Login".
            co_await navigator.pushAgainAndWait(m_actions.loginPage(l.token), QStringLiteral("Login"));
        } else {
            logDebug(QStringLiteral("Sign-in link dropped: no sign-in in the browser was started from Velto."));
        }
    }
    // Without a session a route link does nothing, and so does one with a name other than the two
    // below.
    if (l.is(QStringLiteral("route")) && m_backend.currentSession()) {
        if (l.name == u"import" || l.name == u"export") {
            if (m_actions.showWindow)
                m_actions.showWindow();
            if (m_actions.showModule)
                m_actions.showModule(l.name == u"import" ? AppModule::Import : AppModule::Export);
            else
                logDebug(QStringLiteral("No module switch to follow the link."));
        }
    }
    if (l.is(QStringLiteral("functions")))
        co_await runFunction(l.name);
    if (l.is(QStringLiteral("dialog")))
        co_await showMessage(l.title, l.message);
}

// Runs the function a link names; an unknown name does nothing. "quit" does not arrive here, as
// handle has already returned for it.
QCoro::Task<void> DeepLinkDispatcher::runFunction(QString name)
{
    if (name == u"stripSilence") {
        DawWork &work = m_state.dawWorkProvider();
        // The busy test in handle only looks, while this claim can itself be refused. As a local
        // of the coroutine it lives across the co_await below and is destroyed on each way out, a
        // throw included.
        const DawWork::Claim claim = work.claim(QStringLiteral("Strip silence"));
        if (!claim) {
            logInfo(QStringLiteral("Strip silence link dropped: ") + work.refusal());
            co_return;
        }
        // Any value other than Daw::protools takes the Logic Pro branch.
        if (m_state.utilityStatesProvider().currentDaw() == Daw::protools) {
            if (!m_actions.proToolsStripSilence) {
                logDebug(QStringLiteral("No Pro Tools strip silence to follow the link."));
                co_return;
            }
            co_await m_actions.proToolsStripSilence();
        } else {
            const LogicStripSettings settings = logicStripSettings(m_state.instrumentNotifierProvider());
            co_await stripSilenceSelectedTracksLogicPro(settings, m_state.localServerApiProvider());
        }
    } else if (name == u"settings") {
        // A settings link that comes before the root navigator exists is ignored quietly, whereas
        // the tour and logout links throw in that case.
        if (!m_actions.rootNavigator || !m_actions.rootNavigator())
            co_return;
        if (!m_actions.showSettings) {
            logDebug(QStringLiteral("No settings page to follow the link."));
            co_return;
        }
        co_await m_actions.showSettings();
    } else if (name == u"onboarding") {
        Navigator &navigator = requireRootNavigator(m_actions);
        if (!m_actions.onboardingPage)
            throw StateError(QStringLiteral("No tour page to open"));
        navigator.push(m_actions.onboardingPage(), QStringLiteral("Onboarding"));
    } else if (name == u"logout") {
        // The sign-in page comes whatever the service answers.
        try {
            co_await m_backend.signOut();
        } catch (const std::exception &e) {
            logDebug(QStringLiteral("Remote sign-out failed: ") + errorText(e));
        }
        // Looked up after the sign-out and not before it, since the navigator may have changed or
        // gone while the request was pending.
        Navigator &navigator = requireRootNavigator(m_actions);
        if (!m_actions.loginPage)
            throw StateError(QStringLiteral("No sign-in page to open"));
        navigator.replaceAll(m_actions.loginPage(QString()), QStringLiteral("Login"));
    }
}

QCoro::Task<void> DeepLinkDispatcher::showMessage(QString title, QString message)
{
    // Held weakly, because the navigator may be deleted while the dialog is open.
    QPointer<Navigator> navigator = &requireRootNavigator(m_actions);
    auto *dialog = new AlertDialog(title);
    dialog->setObjectName(QStringLiteral("deepLinkDialog"));
    dialog->addText(message);
    dialog->addButton(QStringLiteral("Close"), VeltoTextButtonVariant::secondary);
    // Has to come before the co_await, since code after it runs only when the popup's task has
    // finished.
    closeOnRequest(navigator, dialog);
    co_await showPopup(navigator, dialog, QStringLiteral("dialog"), false);
}

} // namespace velto
