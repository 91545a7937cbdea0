/*
 * Builds the parts of the account forms and checks what is typed into them. The check functions
 * return an error text or nothing, and a field shows what its owner passes to setError(); it does
 * not check itself. Clicks and Enter leave as signals, so the owner decides what they do. The
 * dynamic button has its own path: from() reads the JSON into a record, fillDynamicButtonBox()
 * rebuilds the box around it, a press carries a copy of the record out, and
 * openDynamicButtonPage() turns that into an address and opens it.
 */
#include "features/login/login_form.h"

#include "core/logging/log.h"
#include "core/services/link_requests.h"
#include "platform/network.h"
#include "shared/dialogs/link_notice.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/velto_theme.h"
#include "shared/widgets/velto_checkbox.h"
#include "shared/widgets/hover_widget.h"
#include "shared/widgets/velto_icons.h"
#include "shared/widgets/velto_text_button.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace velto {

namespace {
const QRegularExpression &emailPattern()
{
    static const QRegularExpression re(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return re;
}

// The form is #AARRGGBB, which Qt style sheets read with the alpha first, so translucent theme
// colours keep their transparency: black at alpha 128 gives "#80000000".
QString hex(const QColor &c) { return c.name(QColor::HexArgb); }
} // namespace

std::optional<QString> emailError(const QString &email)
{
    // Spaces alone count as an empty box and get the first text, not the "valid email" one.
    const QString trimmed = email.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Enter your email");
    if (!emailPattern().match(trimmed).hasMatch())
        return QStringLiteral("Enter a valid email");
    return std::nullopt;
}

std::optional<QString> passwordError(const QString &password)
{
    // Not trimmed, unlike the e-mail and the name: a space can be part of a password, so a box
    // holding one space passes.
    if (password.isEmpty())
        return QStringLiteral("Enter your password");
    return std::nullopt;
}

// The caller supplies the text because the same check serves boxes with different names; a name of
// spaces alone counts as empty.
std::optional<QString> nameError(const QString &name, const QString &emptyText)
{
    if (name.trimmed().isEmpty())
        return emptyText;
    return std::nullopt;
}

// The top margin lies inside the widget, so the gap above a field belongs to the field and the
// column around it can use a spacing of 0. The line edit and the eye sit in m_box, which carries
// the frame; the error line is a sibling under it and takes no room while hidden.
LoginTextField::LoginTextField(const QString &hint, int width, int topMargin, Keyboard keyboard, QWidget *parent)
    : QWidget(parent), m_hint(hint)
{
    const AppleHigTheme hig = appTheme();
    setFixedWidth(width);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, topMargin, 0, 0);
    column->setSpacing(4);
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("fieldBox"));
    m_box->setAttribute(Qt::WA_StyledBackground, true);
    m_box->setFixedHeight(38);
    auto *row = new QHBoxLayout(m_box);
    row->setContentsMargins(12, 0, 8, 0);
    row->setSpacing(4);
    m_edit = new QLineEdit(m_box);
    m_edit->setFrame(false);
    m_edit->setPlaceholderText(hint);
    m_edit->setAccessibleName(hint);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: %1; font-size: 13px; "
                                         "selection-background-color: %2; }")
                              .arg(hex(hig.label), hex(currentTheme().scheme.primary)));
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::PlaceholderText, hig.tertiaryLabel);
    m_edit->setPalette(pal);
    if (keyboard == Keyboard::email)
        m_edit->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    if (keyboard == Keyboard::password) {
        m_edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
        m_edit->setEchoMode(QLineEdit::Password);
    }
    // The filter lets this widget see the line edit's focus changes without a subclass of
    // QLineEdit.
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    if (keyboard == Keyboard::password) {
        m_eye = new QToolButton(m_box);
        m_eye->setObjectName(QStringLiteral("eyeButton"));
        m_eye->setIconSize(QSize(18, 18));
        m_eye->setAutoRaise(true);
        m_eye->setCursor(Qt::PointingHandCursor);
        m_eye->setStyleSheet(QStringLiteral("QToolButton { border: none; }"));
        m_eye->setToolTip(QStringLiteral("Show or hide the password"));
        connect(m_eye, &QToolButton::clicked, this, &LoginTextField::visibilityToggled);
        row->addWidget(m_eye);
        // This is the class's own setHidden(), which masks the text and leaves the widget visible.
        // It has to follow the creation of m_eye, since it also gives the button its first icon
        // and accessible name.
        setHidden(true);
    }
    column->addWidget(m_box);
    m_errorLabel = themedLabel(QString(), 11, QFont::Normal, hig.failure, this);
    m_errorLabel->setObjectName(QStringLiteral("fieldError"));
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    // No validator is set, so Enter emits for an empty or malformed text too; checking it is up to
    // the receiver.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { emit submitted(m_edit->text()); });
    // Draws the first frame; without this call the box would have no background or border until
    // the first setError().
    updateFrame();
}

QString LoginTextField::text() const { return m_edit->text(); }
void LoginTextField::setText(const QString &text) { m_edit->setText(text); }

void LoginTextField::setError(const std::optional<QString> &error)
{
    // Stored first, because showsError() reads m_error both for the label's visibility and for the
    // frame colour. An empty text is kept as given but counts as no error.
    m_error = error;
    m_errorLabel->setText(error.value_or(QString()));
    m_errorLabel->setVisible(showsError());
    updateFrame();
}

// Has the same name as QWidget::setHidden(), which is not virtual: a call through a QWidget
// pointer hides the whole field, a call through this class masks the text. The icon shows what a
// click will do, so masked text gets the open eye.
void LoginTextField::setHidden(bool hidden)
{
    m_edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    if (m_eye)
    {
        m_eye->setIcon(veltoIcon(hidden ? VeltoIcon::eye : VeltoIcon::eyeOff, appTheme().secondaryLabel));
        m_eye->setAccessibleName(hidden ? QStringLiteral("Show password") : QStringLiteral("Hide password"));
    }
}

// The echo mode is the one record of this state, so there is no separate flag to keep in step with
// it.
bool LoginTextField::isTextHidden() const { return m_edit->echoMode() == QLineEdit::Password; }

void LoginTextField::updateFrame()
{
    const AppleHigTheme hig = appTheme();
    // The "#fieldBox" selector keeps the border off the line edit and the eye button, which are
    // children of the box and would otherwise inherit the rule. The theme is read again on each
    // call.
    m_box->setStyleSheet(QStringLiteral("#fieldBox { background: %1; border: 1px solid %2; border-radius: 10px; }")
                             .arg(hex(hig.fill), hex(showsError() ? hig.failure : hig.separator)));
}

bool LoginTextField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::FocusIn)
            m_edit->setPlaceholderText(QString());
        else if (event->type() == QEvent::FocusOut)
            m_edit->setPlaceholderText(m_hint);
    }
    // The event is passed on, not consumed; returning true for a focus event would keep the line
    // edit from handling its own focus.
    return QWidget::eventFilter(watched, event);
}

// Goes through the conditions in order and gives nothing at the first that fails: no
// "login_button", not active, no text address. Only the last is logged, since a missing or
// inactive button is an ordinary case.
std::optional<DynamicButtonRecord> DynamicButtonRecord::from(const Json &components)
{
    if (!components.is_object() || !components.contains("login_button"))
        return std::nullopt;
    const Json &b = components["login_button"];
    if (!json::boolOr(b, "is_active", false))
        return std::nullopt;
    if (!b.contains("url") || !b["url"].is_string()) {
        logDebug(QStringLiteral("The dynamic sign-in button has no address; it is not shown"));
        return std::nullopt;
    }
    DynamicButtonRecord r;
    r.url = QString::fromStdString(b["url"].get<std::string>());
    // Reads a colour as a 0xAARRGGBB integer. The mask keeps the low 32 bits, so a value written
    // as a signed number works too: -1 becomes 0xFFFFFFFF, opaque white. A fraction or a text
    // takes the fallback, which is the record's own default because the field has not been written
    // yet.
    const auto colour = [&](const char *key, quint32 fallback) {
        return b.contains(key) && b[key].is_number_integer() ? quint32(b[key].get<qint64>() & 0xFFFFFFFF) : fallback;
    };
    r.iconUrl = json::stringOr(b, "icon_url");
    r.text = json::stringOr(b, "text");
    r.buttonColor = colour("button_color", r.buttonColor);
    r.textColor = colour("text_color", r.textColor);
    return r;
}

// Looks at the text after the first "MacOS" (up to a second one, if any), so "beta" in a folder
// above the bundle does not count. "/Beta/X.app/Contents/MacOS/X" gives "kestrologic", and
// "/Apps/X.app/Contents/MacOS/X Beta" gives "kestrologicbeta", as case is ignored.
QString appIdentifierWord(const QString &executablePath)
{
    const QStringList pieces = executablePath.split(QStringLiteral("MacOS"));
    // Outside an application bundle (no "MacOS" in the path) the executable's
    // own name tells the build.
    const QString name = pieces.size() > 1 ? pieces[1] : QFileInfo(executablePath).fileName();
    return name.toLower().contains(QStringLiteral("beta")) ? QStringLiteral("kestrologicbeta")
                                                          : QStringLiteral("kestrologic");
}

QString dynamicButtonAddress(const DynamicButtonRecord &record, const QString &executablePath)
{
    // replace() changes the string in place, so it works on a copy and the record keeps its
    // placeholder.
    QString url = record.url;
    return url.replace(QStringLiteral("{appname}"), appIdentifierWord(executablePath));
}

// The record and the navigator pointer are taken by value because a coroutine may run on after its
// caller's variables are gone. The two services are references and have to outlive the task. The
// request is registered before the browser is asked, so a link that comes back quickly is already
// expected.
QCoro::Task<void> openDynamicButtonPage(DynamicButtonRecord record, QPointer<Navigator> navigator,
                                        LinkRequests &linkRequests, UrlOpener &urlOpener)
{
    // The backend's buttons lead to the web application, which may sign
    // the user in by link.
    linkRequests.expect(LinkRequest::browserSignIn);
    co_await openLink(dynamicButtonAddress(record, QCoreApplication::applicationFilePath()), navigator, urlOpener);
}

// Works at once without its picture: the download starts here and the label is drawn alone until
// iconArrived() has a pixmap. An empty icon address starts no request.
DynamicLoginButton::DynamicLoginButton(const DynamicButtonRecord &record, const QString &label, QWidget *parent)
    : QAbstractButton(parent), m_record(record)
{
    setObjectName(QStringLiteral("dynamicButton"));
    setText(label);
    setFixedSize(300, 30);
    setCursor(Qt::PointingHandCursor);
    if (!record.iconUrl.isEmpty()) {
        HttpRequest request;
        request.url = QUrl(record.iconUrl);
        m_iconReply = startHttp(std::move(request));
        connect(m_iconReply.get(), &HttpCall::finished, this, &DynamicLoginButton::iconArrived);
    }
}

void DynamicLoginButton::iconArrived()
{
    // Moving the call out of the member means the button no longer holds it once this returns. A
    // failed request or bytes that are not a picture leave m_icon null, which paintEvent() treats
    // as no icon.
    const HttpCallPtr call = std::move(m_iconReply);
    if (!call || !call->reply().ok())
        return;
    QPixmap pm;
    if (pm.loadFromData(call->reply().body)) {
        // Fitted into 18 × 18 with its proportions kept, so a picture that is not square ends up
        // narrower or lower than that; the painting code therefore measures the pixmap.
        m_icon = pm.scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        update();
    }
}

void DynamicLoginButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = QColor::fromRgba(m_record.buttonColor);
    if (isDown())
        fill = fill.darker(115);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()), 15, 15);
    QFont f = font();
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    const int textWidth = QFontMetrics(f).horizontalAdvance(text());
    // The picture, a gap of 5 and the label are centred as one group. With a label 100 wide and a
    // picture 18 wide, iconWidth is 23, the picture starts at (300 - 100 - 23) / 2 = 88 and the
    // label at 111. Without a picture the label starts at 100.
    const int iconWidth = m_icon.isNull() ? 0 : m_icon.width() + 5;
    int x = (width() - textWidth - iconWidth) / 2;
    if (!m_icon.isNull()) {
        p.drawPixmap(x, (height() - m_icon.height()) / 2, m_icon);
        x += iconWidth;
    }
    p.setPen(QColor::fromRgba(m_record.textColor));
    p.drawText(QRect(x, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

QWidget *orSeparator(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("orSeparator"));
    row->setFixedWidth(300);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 16, 0, 0);
    layout->setSpacing(10);
    // Makes a new line per call, since a widget can stand in one place of a layout. Both lines get
    // the stretch factor 1 and share the free width equally, which keeps "or" in the middle.
    const auto line = [&] {
        auto *l = new QWidget(row);
        l->setFixedHeight(1);
        l->setStyleSheet(QStringLiteral("background: %1;").arg(hex(appTheme().separator)));
        return l;
    };
    layout->addWidget(line(), 1);
    layout->addWidget(themedLabel(QStringLiteral("or"), 12, QFont::Normal, appTheme().secondaryLabel, row));
    layout->addWidget(line(), 1);
    return row;
}

// The box needs a layout before this is called. It can be called again with new components: the
// old content goes first, even when the new components hold no record, so a button pointer from an
// earlier call must not be used afterwards.
DynamicLoginButton *fillDynamicButtonBox(QWidget *box, const Json &components, const std::optional<QString> &label,
                                         bool separatorAbove)
{
    QLayout *layout = box->layout();
    clearLayout(layout);
    const auto record = DynamicButtonRecord::from(components);
    box->setVisible(record.has_value());
    if (!record)
        return nullptr;
    if (separatorAbove)
        layout->addWidget(orSeparator(box));
    // A label that is given but empty is used as it is; the record's text stands in only for an
    // absent label.
    auto *button = new DynamicLoginButton(*record, label.value_or(record->text), box);
    layout->addWidget(button);
    if (!separatorAbove)
        layout->addWidget(orSeparator(box));
    return button;
}

// Lays the block out from top to bottom with spacing 0 and explicit gaps, so hidden parts such as
// the message, the note and the dynamic box add no spacing of their own. The child signals are
// passed straight on as this class's signals.
LoginActionsSection::LoginActionsSection(QWidget *parent) : QWidget(parent)
{
    const AppleHigTheme hig = appTheme();
    setFixedWidth(300);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);
    m_message = themedLabel(QString(), 12, QFont::Normal, hig.failure, this);
    m_message->setObjectName(QStringLiteral("messageLine"));
    m_message->setWordWrap(true);
    m_message->hide();
    column->addWidget(m_message);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 6, 0, 0);
    row->setSpacing(2);
    m_remember = new VeltoCheckbox(false, this);
    m_remember->setObjectName(QStringLiteral("rememberMe"));
    m_remember->setAccessibleName(QStringLiteral("Remember me"));
    m_remember->setFixedSize(22 + 6, 22 + 6);
    // The tick is passed on, and the owner is expected to answer with setRemember().
    connect(m_remember, &VeltoCheckbox::toggled, this, &LoginActionsSection::rememberChanged);
    row->addWidget(m_remember);
    row->addWidget(themedLabel(QStringLiteral("Remember me"), 13, QFont::Normal, hig.secondaryLabel, this));
    row->addStretch(1);
    auto *forgot = new QToolButton(this);
    forgot->setObjectName(QStringLiteral("forgotPassword"));
    forgot->setText(QStringLiteral("Forgot Password?"));
    forgot->setCursor(Qt::PointingHandCursor);
    forgot->setStyleSheet(QStringLiteral("QToolButton { border: none; color: %1; font-size: 13px; "
                                         "text-decoration: underline; background: transparent; }")
                              .arg(hex(hig.secondaryLabel)));
    connect(forgot, &QToolButton::clicked, this, &LoginActionsSection::forgotPassword);
    row->addWidget(forgot);
    column->addLayout(row);
    m_rememberNote = themedLabel(QString(), 12, QFont::Normal, hig.secondaryLabel, this);
    m_rememberNote->setObjectName(QStringLiteral("rememberNote"));
    m_rememberNote->setTextFormat(Qt::PlainText);
    m_rememberNote->setWordWrap(true);
    m_rememberNote->hide();
    column->addWidget(m_rememberNote);

    column->addSpacing(14);
    m_login = new VeltoTextButton(QStringLiteral("Login"), VeltoTextButtonVariant::primary, Sizes::md, this);
    m_login->setObjectName(QStringLiteral("loginButton"));
    m_login->setFixedWidth(300);
    connect(m_login, &VeltoTextButton::clicked, this, &LoginActionsSection::login);
    column->addWidget(m_login);

    m_dynamicBox = new QWidget(this);
    auto *dyn = new QVBoxLayout(m_dynamicBox);
    dyn->setContentsMargins(0, 0, 0, 0);
    dyn->setSpacing(12);
    // Stays hidden until setDynamicComponents() brings an active record, so the form is complete
    // before the backend has answered.
    m_dynamicBox->hide();
    column->addWidget(m_dynamicBox);

    column->addSpacing(40);
    auto *ask = themedLabel(QStringLiteral("Don't have an account yet?"), 12, QFont::Normal, hig.secondaryLabel, this);
    ask->setAlignment(Qt::AlignCenter);
    column->addWidget(ask);
    column->addSpacing(10);
    auto *signUp = new VeltoTextButton(QStringLiteral("Sign Up"), VeltoTextButtonVariant::secondary, Sizes::md, this);
    signUp->setObjectName(QStringLiteral("signUpButton"));
    signUp->setFixedWidth(300);
    connect(signUp, &VeltoTextButton::clicked, this, &LoginActionsSection::signUp);
    column->addWidget(signUp);
}

void LoginActionsSection::setMessage(const QString &message)
{
    // An empty text hides the line, so clearing and hiding are one call.
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

QString LoginActionsSection::message() const { return m_message->text(); }

void LoginActionsSection::setRemember(bool remember) { m_remember->setValue(remember); }

bool LoginActionsSection::remember() const { return m_remember->value(); }

void LoginActionsSection::setRememberNote(const QString &note)
{
    m_rememberNote->setText(note);
    m_rememberNote->setVisible(!note.isEmpty());
}

QString LoginActionsSection::rememberNote() const { return m_rememberNote->text(); }

void LoginActionsSection::setDynamicComponents(const Json &components)
{
    // Replaces the earlier button as well as the pointer to it; m_dynamic is null when no button
    // is shown.
    m_dynamic = fillDynamicButtonBox(m_dynamicBox, components, std::nullopt, true);
    if (!m_dynamic)
        return;
    // The record is copied into the handler, so the signal does not depend on the button's own
    // copy. The connection ends with the button, and each new button needs its own.
    const DynamicButtonRecord r = m_dynamic->record();
    connect(m_dynamic, &DynamicLoginButton::clicked, this, [this, r] { emit dynamicButtonPressed(r); });
}

} // namespace velto
