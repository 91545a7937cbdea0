#pragma once

#include "core/utils/json.h"
#include "platform/network.h"

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QToolButton;

namespace velto {

class LinkRequests;
class Navigator;
class UrlOpener;
class VeltoCheckbox;
class VeltoTextButton;

// The error texts of the sign-in and sign-up forms; none for a valid box.
std::optional<QString> emailError(const QString &email);
std::optional<QString> passwordError(const QString &password);
std::optional<QString> nameError(const QString &name, const QString &emptyText);

// An input box of the account forms: a rounded field in the theme's field
// fill with a 1-point frame (red while an error is shown), the error under
// it, 13-point text, the hint in the tertiary label colour. The hint goes
// while the box has the keyboard focus. Enter emits submitted.
class LoginTextField : public QWidget {
    Q_OBJECT
public:
    enum class Keyboard { text, email, password };

    LoginTextField(const QString &hint, int width, int topMargin, Keyboard keyboard, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString &text);
    // An absent or empty error shows no line and the ordinary frame.
    void setError(const std::optional<QString> &error);
    std::optional<QString> error() const { return m_error; }
    bool showsError() const { return m_error && !m_error->isEmpty(); }
    // Password boxes: hides the text while set.
    void setHidden(bool hidden);
    bool isTextHidden() const;

signals:
    void submitted(const QString &text);
    // The eye button of a password box.
    void visibilityToggled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateFrame();

    QString m_hint;
    std::optional<QString> m_error;
    QWidget *m_box = nullptr;
    QLineEdit *m_edit = nullptr;
    QLabel *m_errorLabel = nullptr;
    QToolButton *m_eye = nullptr;
};

// The e-mail box of the sign-in form: 300 wide, 20 below what precedes it.
class LoginEmailField : public LoginTextField {
    Q_OBJECT
public:
    explicit LoginEmailField(const QString &hint, QWidget *parent = nullptr)
        : LoginTextField(hint, 300, 20, Keyboard::email, parent)
    {
    }
};

// The password box: 300 wide, 10 below, hidden text and an eye button.
class LoginPasswordField : public LoginTextField {
    Q_OBJECT
public:
    explicit LoginPasswordField(const QString &hint, QWidget *parent = nullptr)
        : LoginTextField(hint, 300, 10, Keyboard::password, parent)
    {
    }
};

// The "login_button" record of the backend's dynamic components.
struct DynamicButtonRecord {
    QString url;
    QString iconUrl;
    QString text;
    quint32 buttonColor = 0xFFFFFFFF;
    quint32 textColor = 0xFF000000;

    // The record when the map holds an active one ("is_active" true and a
    // text "url"); other keys missing or of another type take the defaults.
    static std::optional<DynamicButtonRecord> from(const Json &dynamicComponents);
};

// The word that names this program to the web application: "kestrologicbeta"
// for a beta build, else "kestrologic". Read from the part of the executable
// path after "MacOS" (inside the application bundle), or from the
// executable's own name where the path has no "MacOS".
QString appIdentifierWord(const QString &executablePath);
// The record's page with every "{appname}" replaced.
QString dynamicButtonAddress(const DynamicButtonRecord &record, const QString &executablePath);
// Opens the record's page in the browser through `urlOpener` (its notice on
// `navigator`); a sign-in link back is then awaited in `linkRequests`.
QCoro::Task<void> openDynamicButtonPage(DynamicButtonRecord record, QPointer<Navigator> navigator,
                                        LinkRequests &linkRequests, UrlOpener &urlOpener);

// The dynamic sign-in button: 300 × 30, corner radius 20, the record's
// colours, its picture and label centred.
class DynamicLoginButton : public QAbstractButton {
    Q_OBJECT
public:
    DynamicLoginButton(const DynamicButtonRecord &record, const QString &label, QWidget *parent = nullptr);
    const DynamicButtonRecord &record() const { return m_record; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void iconArrived();

    DynamicButtonRecord m_record;
    QPixmap m_icon;
    // The picture's download, ended with the button.
    HttpCallPtr m_iconReply;
};

// A row with "or" in its middle between two hairlines, 300 wide.
QWidget *orSeparator(QWidget *parent);

// Empties the box and, when the components hold an active record, puts the
// dynamic button in it with the "or" row above or below it; the box shows
// only then. The label defaults to the record's text. Returns the button, or
// null without one.
DynamicLoginButton *fillDynamicButtonBox(QWidget *box, const Json &components, const std::optional<QString> &label,
                                         bool separatorAbove);

// The action block of the sign-in form: the message line, "Remember me" and
// "Forgot Password?", "Login", the dynamic button when active, and the way
// to "Sign Up".
class LoginActionsSection : public QWidget {
    Q_OBJECT
public:
    explicit LoginActionsSection(QWidget *parent = nullptr);

    void setMessage(const QString &message);
    QString message() const;
    void setRemember(bool remember);
    bool remember() const;
    // A line under "Remember me" (what ticking it means here); empty: none.
    void setRememberNote(const QString &note);
    QString rememberNote() const;
    void setDynamicComponents(const Json &components);
    DynamicLoginButton *dynamicButton() const { return m_dynamic; }
    VeltoTextButton *loginButton() const { return m_login; }

signals:
    void rememberChanged(bool remember);
    void forgotPassword();
    void login();
    void dynamicButtonPressed(const DynamicButtonRecord &record);
    void signUp();

private:
    QLabel *m_message = nullptr;
    VeltoCheckbox *m_remember = nullptr;
    QLabel *m_rememberNote = nullptr;
    VeltoTextButton *m_login = nullptr;
    QWidget *m_dynamicBox = nullptr;
    DynamicLoginButton *m_dynamic = nullptr;
};

} // namespace velto
