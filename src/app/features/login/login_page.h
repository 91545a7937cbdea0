#pragma once

#include <QString>
#include <QWidget>

namespace velto {

// The sign-in screen, the first page of the root navigator. Built without a
// token at start and after a sign-out; with the refresh token of a sign-in
// link.
class Login : public QWidget {
    Q_OBJECT
public:
    explicit Login(QString token = {}, QWidget *parent = nullptr);

    const QString &token() const { return m_token; }

private:
    QString m_token;
};

} // namespace velto
