// The fake Pro Tools as a program of its own, for trying the application by
// hand without Pro Tools:
//
//   fake_pro_tools [--port N] [--session FILE]
//
// Listens on 127.0.0.1 (port 31416 unless given; 0 picks a free one), prints
// "listening on 127.0.0.1:PORT", and serves until SIGINT or SIGTERM. FILE is
// a JSON session (FakeSessionState::toJson form). On exit the session, as
// the commands left it, is printed as JSON.

#include "fakes/fake_pro_tools.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char **argv)
{
    int port = 31416;
    std::string sessionFile;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--port") && i + 1 < argc)
            port = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--session") && i + 1 < argc)
            sessionFile = argv[++i];
        else {
            std::cerr << "usage: fake_pro_tools [--port N] [--session FILE]\n";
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
        const auto session = velto::test::FakeSessionState::fromJson(velto::Json::parse(text.str()));
        fake.editSession([&](velto::test::FakeSessionState &s) { s = session; });
    }
    try {
        fake.start(port);
    } catch (const std::exception &e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    std::cout << "listening on 127.0.0.1:" << fake.port() << std::endl;

    int received = 0;
    sigwait(&stopSignals, &received);
    fake.stop();
    std::cout << fake.session().toJson().dump(2) << std::endl;
    return 0;
}
