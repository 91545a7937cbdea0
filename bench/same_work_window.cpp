// The second floor of the start-up benchmark: a plain Qt Widgets window
// that does the program's first work without any of its machinery. A
// sign-in form (title, email and password fields, "Remember me", "Login")
// in the program's fonts and window size, shown and painted once; then, as
// the program does after its first frame, one HTTP request (to a server on
// the loopback address that this process answers itself) and one keyring
// read. It reports its first frame as the program does, and "first work
// done" on the error stream once the reply and the keyring answered.

#include "platform/first_frame_reporter.h"

#include <QApplication>
#include <QCheckBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>
#include <qt6keychain/keychain.h>

namespace {

// Answers every request on its connections with a small JSON body.
void answerRequests(QTcpServer &server)
{
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                const QByteArray body = R"({"mandatory":false,"version":"0.1.0"})";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                              "Content-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

int g_pending = 2;

void oneDone()
{
    if (--g_pending == 0) {
        std::fputs("first work done\n", stderr);
        std::fflush(stderr);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const double atMainMs = velto::FirstFrameReporter::processorMs();
    QApplication app(argc, argv);
    // The program's font: the first of these families that exists.
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral(".AppleSystemUIFont"), QStringLiteral("Inter"), QStringLiteral("Cantarell"),
                      QStringLiteral("DejaVu Sans"), font.family()});
    QApplication::setFont(font);

    QWidget window;
    window.resize(771, 823);
    auto *column = new QVBoxLayout(&window);
    column->setAlignment(Qt::AlignCenter);
    auto *form = new QWidget(&window);
    form->setFixedWidth(300);
    auto *fields = new QVBoxLayout(form);
    auto *title = new QLabel(QStringLiteral("Sign in"), form);
    QFont titleFont = font;
    titleFont.setPixelSize(26);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    fields->addWidget(title);
    auto *email = new QLineEdit(form);
    email->setPlaceholderText(QStringLiteral("Email"));
    fields->addWidget(email);
    auto *password = new QLineEdit(form);
    password->setPlaceholderText(QStringLiteral("Password"));
    password->setEchoMode(QLineEdit::Password);
    fields->addWidget(password);
    fields->addWidget(new QCheckBox(QStringLiteral("Remember me"), form));
    auto *login = new QPushButton(QStringLiteral("Login"), form);
    login->setDefault(true);
    fields->addWidget(login);
    column->addWidget(form);

    new velto::FirstFrameReporter(&window, atMainMs);
    window.show();

    QTcpServer server;
    answerRequests(server);
    server.listen(QHostAddress::LocalHost, 0);
    QNetworkAccessManager network;
    QKeychain::ReadPasswordJob keyring(QStringLiteral("VeltoSameWorkWindow"));
    keyring.setAutoDelete(false);
    keyring.setKey(QStringLiteral("session"));
    QObject::connect(&keyring, &QKeychain::Job::finished, [] { oneDone(); });
    // The first work starts once the event loop runs, as the program's does
    // after its first frame.
    QTimer::singleShot(0, [&] {
        QNetworkReply *reply = network.get(QNetworkRequest(
            QUrl(QStringLiteral("http://127.0.0.1:%1/version").arg(server.serverPort()))));
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply] {
            reply->readAll();
            reply->deleteLater();
            oneDone();
        });
        keyring.start();
    });
    return app.exec();
}
