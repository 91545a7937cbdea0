/*
 * Collects a new user's names and e-mail, passes them to the web application's registration page
 * in the browser and then puts a notice about the verification mail in place of the form. The form
 * is shown at once from the deployment data in the state container, while two coroutines read
 * newer data and probe a permission in the background. The main button's coroutine validates,
 * saves the e-mail, announces the expected link, opens the browser and swaps the pages, in that
 * order. Coroutines can outlive the page, so those that need it after a wait hold a QPointer and
 * check it first.
 */
#include "features/login/sign_up_page.h"

#include "core/services/link_requests.h"
#include "core/config/preference_keys.h"
#include "core/logging/log.h"
#include "core/models/deployment.h"
#include "core/services/permissions.h"
#include "core/utils/delay.h"
#include "core/utils/task_spawner.h"
#include "features/login/login_form.h"
#include "features/shell/app_routes.h"
#include "platform/backend_client.h"
#include "shared/dialogs/link_notice.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_checkbox.h"
#include "shared/widgets/hover_widget.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_text_button.h"
#include "state/state_container.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace velto {

namespace {
// application/x-www-form-urlencoded, UTF-8: blanks become "+".
QString formEncode(const QString &text)
{
    // The loop works on UTF-8 bytes, since each escape stands for one byte. "a+b c" becomes
    // "a%2Bb+c": a typed plus (0x2B) has to be escaped, or the receiver would read it as a blank.
    QString out;
    for (char c : text.toUtf8()) {
        // The cast is needed because std::isalnum is undefined for negative values, which a plain
        // char can hold for bytes above 0x7F.
        const auto u = static_cast<unsigned char>(c);
        // In the last branch "%%1" is a literal percent sign followed by the placeholder %1. The
        // byte is padded to two hex digits, so 0x0A gives "%0A" and not "%A".
        if (std::isalnum(u) || c == '*' || c == '-' || c == '.' || c == '_')
            out += QLatin1Char(c);
        else if (c == ' ')
            out += u'+';
        else
            out += QStringLiteral("%%1").arg(u, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}
} // namespace

QUrl registrationUrl(const QString &domainNoScheme, const QString &firstName, const QString &lastName,
                     const QString &email)
{
    // Each value is encoded on its own before joining, so an "&" or "=" typed into a name stays
    // part of that name and cannot start another parameter.
    const QString query = QStringLiteral("appName=kestrologic&firstName=") + formEncode(firstName) +
                          QStringLiteral("&lastName=") + formEncode(lastName) + QStringLiteral("&email=") +
                          formEncode(email);
    // The query is already encoded at this point. Tolerant parsing keeps valid escapes such as
    // "%2B" as they are and does not encode them a second time.
    return QUrl(QStringLiteral("https://") + domainNoScheme + QStringLiteral("/auth/app?") + query,
                QUrl::TolerantMode);
}

// m_dynamic starts as the deployment's components, so the page has something to show before the
// backend answers; checkVersion may replace it later.
SignUp::SignUp(StateContainer &state, AppRoutes &routes, BackendClient &backend, PreferenceStore &preferences,
               ProcessRunner &runner, LinkRequests &linkRequests, UrlOpener &urlOpener,
               QWidget *parent)
    : QWidget(parent),
      m_state(state),
      m_dynamic(state.deploymentProvider().value().dynamicComponents),
      m_routes(routes),
      m_backend(backend),
      m_runner(runner),
      m_preferences(preferences),
      m_linkRequests(linkRequests),
      m_urlOpener(urlOpener)
{
    setObjectName(QStringLiteral("SignUp"));
    setAutoFillBackground(true);
    const AppleHigTheme hig = appTheme();
    auto *outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    auto *columnBox = new QWidget(this);
    // The width matches the row of names below: two boxes of 145 and a gap of 10 make 300, the
    // same as the e-mail box and the buttons.
    columnBox->setFixedWidth(300);
    auto *column = new QVBoxLayout(columnBox);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new VeltoLogo(100, columnBox), 0, Qt::AlignHCenter);

    // An initially empty holder that keeps the place above the name boxes, so that
    // showDynamicButton can fill it at any time without touching the rest of the column.
    m_dynamicBox = new QWidget(columnBox);
    auto *dyn = new QVBoxLayout(m_dynamicBox);
    dyn->setContentsMargins(0, 10, 0, 0);
    dyn->setSpacing(0);
    column->addWidget(m_dynamicBox);

    auto *names = new QHBoxLayout;
    names->setContentsMargins(0, 0, 0, 0);
    names->setSpacing(10);
    m_first = new LoginTextField(QStringLiteral("First Name"), 145, 20, LoginTextField::Keyboard::text, columnBox);
    m_first->setObjectName(QStringLiteral("firstName"));
    m_last = new LoginTextField(QStringLiteral("Last Name"), 145, 20, LoginTextField::Keyboard::text, columnBox);
    m_last->setObjectName(QStringLiteral("lastName"));
    names->addWidget(m_first, 0, Qt::AlignTop);
    names->addWidget(m_last, 0, Qt::AlignTop);
    column->addLayout(names);
    m_email = new LoginTextField(QStringLiteral("Email"), 300, 10, LoginTextField::Keyboard::email, columnBox);
    m_email->setObjectName(QStringLiteral("email"));
    column->addWidget(m_email);

    // Enter in a box remembers its text.
    const std::pair<LoginTextField *, const prefs::TextKey *> keys[] = {
        {m_first, &prefs::firstName}, {m_last, &prefs::lastName}, {m_email, &prefs::email}};
    for (const auto &[field, key] : keys) {
        // The lambda needs an ordinary variable, as structured bindings cannot be captured before
        // C++20. It holds the address of the preference key itself, not of the array slot, so it
        // stays valid after the array is gone.
        const prefs::TextKey *k = key;
        connect(field, &LoginTextField::submitted, this,
                [k, store = &m_preferences](const QString &text) {
                    writeOrLog([&] { prefs::write(*k, text, *store); });
                });
    }

    auto *offers = new QHBoxLayout;
    offers->setContentsMargins(0, 10, 0, 0);
    offers->setSpacing(4);
    m_offersBox = new VeltoCheckbox(false, columnBox);
    m_offersBox->setObjectName(QStringLiteral("offers"));
    m_offersBox->setAccessibleName(QStringLiteral("I want to receive exclusive offers and news via email."));
    // The reported value is written back into the box, so its tick follows its own signal.
    connect(m_offersBox, &VeltoCheckbox::toggled, m_offersBox, &VeltoCheckbox::setValue);
    offers->addWidget(m_offersBox);
    auto *offersText = themedLabel(QStringLiteral("I want to receive exclusive offers and news via email."), 11,
                                   QFont::Normal, hig.secondaryLabel, columnBox);
    offersText->setWordWrap(true);
    offers->addWidget(offersText, 1);
    column->addLayout(offers);

    column->addSpacing(14);
    auto *signUp =
        new VeltoTextButton(QStringLiteral("Sign Up with Email"), VeltoTextButtonVariant::primary, Sizes::md, columnBox);
    signUp->setObjectName(QStringLiteral("signUpWithEmail"));
    signUp->setFixedWidth(300);
    // A clicked handler cannot await, so the coroutine is handed to spawnGuarded under a name.
    connect(signUp, &VeltoTextButton::clicked, this,
            [this] { spawnGuarded(signUpWithEmail(), QStringLiteral("signUpWithEmail")); });
    column->addWidget(signUp);
    column->addSpacing(40);
    auto *ask = themedLabel(QStringLiteral("Alredy have an Account?"), 12, QFont::Normal, hig.secondaryLabel, columnBox);
    ask->setAlignment(Qt::AlignCenter);
    column->addWidget(ask);
    column->addSpacing(10);
    auto *signIn = new VeltoTextButton(QStringLiteral("Sign In"), VeltoTextButtonVariant::secondary, Sizes::md, columnBox);
    signIn->setObjectName(QStringLiteral("signIn"));
    signIn->setFixedWidth(300);
    connect(signIn, &VeltoTextButton::clicked, this, &SignUp::goToLogin);
    column->addWidget(signIn);
    outer->addWidget(columnBox, 0, Qt::AlignCenter);

    // Called once now with the deployment's components, so the box does not wait for the network,
    // and again by checkVersion after the backend's row has arrived. m_dynamicBox has to exist by
    // then.
    showDynamicButton();
    spawnGuarded(checkVersion(), QStringLiteral("SignUp._checkVersion"));
    spawnGuarded(checkPermissions(), QStringLiteral("SignUp._checkPermissions"));
}

void SignUp::showDynamicButton()
{
    // A null result means that there is no button to connect, and the page simply goes on without
    // one.
    auto *button = fillDynamicButtonBox(m_dynamicBox, m_dynamic, QStringLiteral("Sign Up with Google"), false);
    if (!button)
        return;
    // The handler keeps its own copy of the record, so a click does not have to read it back from
    // the button. The navigator is looked up at the click, when the page is already in place.
    const DynamicButtonRecord r = button->record();
    connect(button, &DynamicLoginButton::clicked, this,
            [this, r] {
                spawnGuarded(openDynamicButtonPage(r, Navigator::rootOf(this), m_linkRequests, m_urlOpener),
                             QStringLiteral("dynamicButton"));
            });
}

QCoro::Task<void> SignUp::checkVersion()
{
    // The page may be closed while the query runs. No member may be read after the co_await until
    // this pointer has been checked.
    QPointer<SignUp> self(this);
    BackendQuery query(QStringLiteral("utils"));
    query.single();
    const Json row = co_await m_backend.select(query);
    if (!self)
        co_return;
    // A row that is not an object, or that lacks the key, leaves the deployment's components in
    // force.
    if (row.is_object() && row.contains("dynamic_components"))
        self->m_dynamic = row["dynamic_components"];
    self->showDynamicButton();
}

QCoro::Task<void> SignUp::checkPermissions()
{
    // The answer is only logged. Nothing of the page is used after the wait, which is why no
    // QPointer is held here.
    const bool granted = co_await probePermission(Permission::accessibility, m_runner);
    logDebug(QStringLiteral("access ") + (granted ? QStringLiteral("true") : QStringLiteral("false")));
}

bool SignUp::validateFields()
{
    // All three checks run before any result is combined, so every wrong box shows its message at
    // once. Returning at the first error would mark one box per attempt. A box that passes gets
    // the empty result, which replaces an earlier message.
    const auto first = nameError(m_first->text(), QStringLiteral("Enter your first name"));
    const auto last = nameError(m_last->text(), QStringLiteral("Enter your last name"));
    const auto mail = emailError(m_email->text());
    m_first->setError(first);
    m_last->setError(last);
    m_email->setError(mail);
    return !first && !last && !mail;
}

QCoro::Task<void> SignUp::signUpWithEmail()
{
    if (!validateFields())
        co_return;
    QPointer<SignUp> self(this);
    // The texts are copied before the wait, so the address and the saved e-mail come from the same
    // input that was validated.
    const QString first = m_first->text();
    const QString last = m_last->text();
    const QString email = m_email->text();
    // Saved before the browser is opened, so the e-mail is kept even if opening fails or the page
    // closes meanwhile.
    writeOrLog([&] { prefs::write(prefs::email, email, m_preferences); });
    logDebug(email);
    const QUrl url = registrationUrl(m_state.deploymentProvider().value().domainNameNoScheme, first, last, email);
    // The web application signs the new user in through a "signin" link.
    // Where no browser opens, the notice holds the address until it is closed.
    m_linkRequests.expect(LinkRequest::browserSignIn);
    // The expectation is registered before this wait because the link can come back while the
    // coroutine is still suspended. The result is not looked at: the verification notice follows
    // in either case.
    co_await openLink(url.toString(QUrl::FullyEncoded), Navigator::of(this), m_urlOpener);
    logDebug(QStringLiteral("registered"));
    if (!self)
        co_return;
    // Without a navigator no screen is created. The swap takes this page away, so it has to stay
    // the last step.
    if (Navigator *nav = Navigator::of(self))
        nav->replaceTop(new VerificationScreen(m_routes), QStringLiteral("VerificatonScreen"));
}

void SignUp::goToLogin()
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    // With a page underneath, going back is enough. If this page is the only one, a pop would
    // leave nothing to show, so a new first screen takes its place.
    if (nav->canPop())
        nav->pop();
    else
        nav->replaceTop(m_routes.login(), QStringLiteral("Login"));
}

// Shows only text and a spinner and has no button of its own; the single timer started at the end
// is what leads away from it.
VerificationScreen::VerificationScreen(AppRoutes &routes, QWidget *parent) : QWidget(parent), m_routes(routes)
{
    setObjectName(QStringLiteral("VerificatonScreen"));
    setAutoFillBackground(true);
    const AppleHigTheme hig = appTheme();
    auto *outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    auto *columnBox = new QWidget(this);
    columnBox->setFixedWidth(650);
    auto *column = new QVBoxLayout(columnBox);
    column->setSpacing(20);
    column->addWidget(new VeltoLogo(100, columnBox), 0, Qt::AlignHCenter);
    auto *title = themedLabel(QStringLiteral("Account verification required"), 32, QFont::Bold, hig.label, columnBox);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *text = themedLabel(QStringLiteral("Please check your email and click the verification link to activate "
                                            "your account.\nMake sure to also check your spam."),
                             18, QFont::Normal, hig.secondaryLabel, columnBox);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setFixedWidth(500);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addWidget(new VeltoSpinner(32, columnBox), 0, Qt::AlignHCenter);
    outer->addWidget(columnBox, 0, Qt::AlignCenter);
    // The timer goes with the screen: once it is gone, nothing fires.
    QTimer::singleShot(pacedMs(kReturnMs), this, &VerificationScreen::goToLogin);
}

void VerificationScreen::goToLogin()
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    // Unlike the sign-up page, this one drops everything above the first route, so intermediate
    // pages do not reappear. If it is itself the only route, a new first screen replaces it.
    if (nav->canPop())
        nav->popUntil(&Navigator::isFirst);
    else
        nav->replaceTop(m_routes.login(), QStringLiteral("Login"));
}

} // namespace velto
