// The fake hosted backend as a program of its own, for trying the
// application by hand without the hosted service:
//
//   fake_backend [--port N] [--anon-key KEY] [--email E --password P]
//                [--seed FILE] [--zarido-api URL] [--web-app URL] [--log FILE]
//
// --port      port on 127.0.0.1 (default 54321, the development address;
//             0 picks a free one)
// --anon-key  the public key requests must carry (default: the development
//             placeholder key)
// --email, --password
//             a development account to sign in with; it has been through
//             the first-run tour, so signing in leads to the shell (the
//             account menu opens the tour again)
// --seed      JSON file {"users": [{"email", "password", "user_metadata"}],
//             "tables": {"utils": [rows], ...}}; its tables replace the
//             built-in ones
// --zarido-api
//             the upload service's address; the "utils" row then offers
//             the service (its login page at URL/login)
// --web-app   the web application's address, which the "utils" row names
//             as the deployment's domain (default http://127.0.0.1:3000)
// --log       appends every request as one JSON line {"method", "path",
//             "query", "headers", "body"}; the log holds what the program
//             sends, passwords and tokens included, so keep it private
//
// Built in: one "utils" row (no newer version, the upload service off) and
// one row in "product_versions" and in "product_versions_logic". Prints "listening on PORT" once it accepts
// connections.

#include "fakes/fake_backend.h"

#include "fakes/standalone_fake.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>

using namespace velto;
using namespace velto::test;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    addStandaloneOptions(parser, 54321, QStringLiteral("Request log (JSON lines)."));
    parser.addOption({QStringLiteral("anon-key"), QStringLiteral("Public key the requests must carry."),
                      QStringLiteral("key"), QStringLiteral("placeholder-development-anon-key")});
    parser.addOption({QStringLiteral("email"), QStringLiteral("E-mail of a development account."),
                      QStringLiteral("email")});
    parser.addOption({QStringLiteral("password"), QStringLiteral("Password of that account."),
                      QStringLiteral("password")});
    parser.addOption({QStringLiteral("seed"), QStringLiteral("JSON file of users and tables."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("zarido-api"),
                      QStringLiteral("Address of the upload service; the service is then offered."),
                      QStringLiteral("url")});
    parser.addOption({QStringLiteral("web-app"), QStringLiteral("Address of the web application (the domain)."),
                      QStringLiteral("url"), QStringLiteral("http://127.0.0.1:3000")});
    parser.process(app);

    FakeBackend backend(parser.value(QStringLiteral("anon-key")));
    const QString zaridoApi = parser.value(QStringLiteral("zarido-api"));
    const QString webApp = parser.value(QStringLiteral("web-app"));
    const QString webAppNoScheme = QString(webApp).remove(QRegularExpression(QStringLiteral("^[a-z]+://")));
    backend.seed(FakeBackend::settingsSeed({.version = "0.0.0",
                                            .domain = webApp.toStdString(),
                                            .domainNoScheme = webAppNoScheme.toStdString(),
                                            .zaridoActive = !zaridoApi.isEmpty(),
                                            .zaridoLoginUrl = zaridoApi.isEmpty() ? std::string()
                                                                                  : zaridoApi.toStdString() + "/login",
                                            .zaridoApiUrl = zaridoApi.toStdString()}));
    if (parser.isSet(QStringLiteral("seed"))) {
        QFile file(parser.value(QStringLiteral("seed")));
        const auto doc = file.open(QIODevice::ReadOnly) ? json::tryParse(file.readAll()) : std::nullopt;
        if (!doc || !backend.seed(*doc)) {
            std::fprintf(stderr, "cannot read seed file\n");
            return 2;
        }
    }
    if (parser.isSet(QStringLiteral("email")) != parser.isSet(QStringLiteral("password"))) {
        std::fprintf(stderr, "--email and --password go together\n");
        return 2;
    }
    if (parser.isSet(QStringLiteral("email")))
        backend.addUser(parser.value(QStringLiteral("email")), parser.value(QStringLiteral("password")),
                        Json{{"onboarding_v1", true}});

    return serveStandalone(app, backend, parser);
}
