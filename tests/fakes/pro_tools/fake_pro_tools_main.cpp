// The fake Pro Tools as a program of its own, for trying the application by
// hand without Pro Tools:
//
//   fake_pro_tools [--port N] [--session FILE] [--ui-port N] [--state FILE]
//
// Listens on 127.0.0.1 (port 31416 unless given; 0 picks a free one), prints
// "listening on 127.0.0.1:PORT" (after "ui on 127.0.0.1:PORT" with
// --ui-port), and serves until SIGINT or SIGTERM. FILE is
// a JSON session (FakeSessionState::toJson form), or {"open": session,
// "others": [session, ...]} with the sessions Pro Tools can open besides.
// On exit the session, as the commands left it, is printed as JSON.
//
// --ui-port: also answers the fake tool's forwarded calls there (0: a free
// port)
// (FakeProTools::startUi): osascript scripts run against the session as Pro
// Tools' UI would (FakeProToolsUi), `open` of a session file opens it.
// The session file may list "refusals": [{"after_script", "command",
// "error", "times"}], commands refused once a UI script holding
// "after_script" ran (FakeProTools::replyErrorAfterScript).
// --state: after every command the sessions are written there as
// FakeProTools::sessionsJson, for a test to look at while the fake runs.

#include "fakes/fake_pro_tools.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char **argv)
{
    int port = 31416;
    std::string sessionFile;
    int uiPort = -1;
    std::string stateFile;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--port") && i + 1 < argc)
            port = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--session") && i + 1 < argc)
            sessionFile = argv[++i];
        else if (!std::strcmp(argv[i], "--ui-port") && i + 1 < argc)
            uiPort = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--state") && i + 1 < argc)
            stateFile = argv[++i];
        else {
            std::cerr << "usage: fake_pro_tools [--port N] [--session FILE] [--ui-port N] [--state FILE]\n";
            return 2;
        }
    }

    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before gRPC starts its threads, so only sigwait sees them.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    velto::test::FakeProTools fake;
    if (!sessionFile.empty()) {
        std::ifstream in(sessionFile);
        std::stringstream text;
        text << in.rdbuf();
        const velto::Json file = velto::Json::parse(text.str());
        const bool several = file.contains("open") && file["open"].is_object();
        const auto session = velto::test::FakeSessionState::fromJson(several ? file["open"] : file);
        fake.editSession([&](velto::test::FakeSessionState &s) { s = session; });
        if (several)
            for (const auto &other : file.value("others", velto::Json::array())) {
                const auto known = velto::test::FakeSessionState::fromJson(other);
                fake.addKnownSession(known.path, known);
            }
        // "delays": {"Command": ms, ...}: every such command answers that
        // much later, as a slow Pro Tools does (a bounce that takes time).
        if (const auto delays = file.find("delays"); delays != file.end() && delays->is_object())
            for (auto it = delays->begin(); it != delays->end(); ++it)
                fake.delay(it.key(), it.value().get<int>());
        // Commands Pro Tools turns down once a UI script ran:
        // [{"after_script", "command", "error", "times"}].
        for (const auto &refusal : file.value("refusals", velto::Json::array()))
            fake.replyErrorAfterScript(refusal.value("after_script", ""), refusal.value("command", ""),
                                       velto::test::fakeErrorJson(refusal.value("error", "refused")),
                                       refusal.value("times", 1));
    }
    if (!stateFile.empty()) {
        // Written whole to a neighbour, then renamed: a reader never sees half.
        auto write = [stateFile](const velto::Json &sessions) {
            const std::string partial = stateFile + ".partial";
            {
                std::ofstream out(partial, std::ios::trunc);
                out << sessions.dump(2) << '\n';
            }
            std::rename(partial.c_str(), stateFile.c_str());
        };
        write(fake.sessionsJson());
        fake.onChange(write);
    }
    try {
        if (uiPort >= 0)
            uiPort = fake.startUi(uiPort);
        fake.start(port);
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    if (uiPort >= 0)
        std::cout << "ui on 127.0.0.1:" << uiPort << std::endl;
    std::cout << "listening on 127.0.0.1:" << fake.port() << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    fake.stop();
    std::cout << fake.session().toJson().dump(2) << std::endl;
    return 0;
}
