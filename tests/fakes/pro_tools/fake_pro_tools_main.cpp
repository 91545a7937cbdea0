// The fake Pro Tools as a program of its own, for trying the application by
// hand without Pro Tools:
//
//   fake_pro_tools [--port N] [--session FILE] [--ui-port N] [--state FILE]
//
// Listens on 127.0.0.1 (port 31416 unless given; 0 picks a free one), prints
// "listening on 127.0.0.1:PORT", and serves until SIGINT or SIGTERM. FILE is
// a JSON session (FakeSessionState::toJson form), or {"open": session,
// "others": [session, ...]} with the sessions Pro Tools can open besides.
// On exit the session, as the commands left it, is printed as JSON.
//
// --ui-port: also answers the fake tool's forwarded calls there (one JSON
// line {"tool", "argv", "stdin"} per connection): osascript scripts run
// against the session as Pro Tools' UI would (FakeProToolsUi), `open` of a
// session file opens it.
// --state: after every command the sessions are written there as
// FakeProTools::sessionsJson, for a test to look at while the fake runs.

#include "fakes/fake_pro_tools.h"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// The script osascript runs: its "-e" lines, one after the other.
std::string osascriptSource(const velto::Json &argv)
{
    std::string script;
    for (size_t i = 0; i + 1 < argv.size(); ++i)
        if (argv[i] == "-e") {
            if (!script.empty())
                script += '\n';
            script += argv[i + 1].get<std::string>();
        }
    return script;
}

velto::Json answerCall(velto::test::FakeProTools &fake, const velto::Json &call)
{
    const std::string tool = call.value("tool", "");
    const velto::Json argv = call.value("argv", velto::Json::array());
    if (tool == "osascript")
        return fake.runUiScript(osascriptSource(argv)).toJson();
    if (tool == "open")
        for (const auto &arg : argv) {
            const std::string text = arg.get<std::string>();
            if (text.size() > 4 && text.substr(text.size() - 4) == ".ptx")
                return fake.openDocument(text).toJson();
        }
    return velto::test::FakeUiAnswer{}.toJson();
}

// Serves forwarded calls until the listening socket is shut down.
void serveUi(velto::test::FakeProTools &fake, int listener)
{
    for (;;) {
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0)
            return;
        std::string text;
        char buf[65536];
        ssize_t n;
        while ((n = read(client, buf, sizeof buf)) > 0) {
            text.append(buf, static_cast<size_t>(n));
            if (!text.empty() && text.back() == '\n')
                break;
        }
        const velto::Json call = velto::Json::parse(text, nullptr, false);
        velto::Json answer = call.is_object() ? answerCall(fake, call)
                                              : velto::test::FakeUiAnswer{"", "unreadable call\n", 1}.toJson();
        const std::string reply = answer.dump();
        size_t sent = 0;
        while (sent < reply.size()) {
            const ssize_t w = write(client, reply.data() + sent, reply.size() - sent);
            if (w <= 0)
                break;
            sent += static_cast<size_t>(w);
        }
        close(client);
    }
}

int listenOn(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<const sockaddr *>(&at), sizeof at) != 0 || listen(fd, 16) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace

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
    int uiListener = -1;
    std::thread uiThread;
    if (uiPort >= 0) {
        uiListener = listenOn(uiPort);
        if (uiListener < 0) {
            std::cerr << "cannot listen on 127.0.0.1:" << uiPort << '\n';
            return 1;
        }
        uiThread = std::thread(serveUi, std::ref(fake), uiListener);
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
    if (uiListener >= 0) {
        shutdown(uiListener, SHUT_RDWR);
        close(uiListener);
        uiThread.join();
    }
    fake.stop();
    std::cout << fake.session().toJson().dump(2) << std::endl;
    return 0;
}
