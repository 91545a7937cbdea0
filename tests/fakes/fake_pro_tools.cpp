/*
 * Answers PTSL commands over gRPC on a loopback port, and forwarded "osascript" and "open" calls
 * on a second socket, both against one in-memory session. A gRPC call is copied into a log record
 * and passed to serve(), which logs it, applies the first matching rule and otherwise lets
 * answer() check the caller and run the command. The gRPC threads, the UI thread and the test's
 * own thread share that state under m_mutex. Real-time bounces also need a running event loop,
 * because timers there write the file while the gRPC call waits.
 */
#include "fakes/fake_pro_tools.h"

#include "core/utils/delay.h"
#include "ptsl_envelope.grpc.pb.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QUuid>

#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

namespace velto::test {

namespace {
// Whether an error JSON stops the command: it holds an error entry that is
// not a warning. Other texts ride along with the normal answer.
bool refuses(const std::string &errorJson)
{
    const Json error = Json::parse(errorJson, nullptr, false);
    if (error.is_discarded() || !error.is_object() || !error.contains("errors")
        || !error.at("errors").is_array())
        return false;
    // An entry without "is_warning" counts as a refusal, so one warning plus one such entry
    // refuses, while a list of warnings or an empty list does not.
    for (const auto &entry : error.at("errors"))
        if (entry.is_object() && entry.value("is_warning", Json()) != Json(true))
            return true;
    return false;
}
} // namespace

Json FakePtslRequest::jsonBody() const
{
    // Parsing does not throw: a missing body gives null and an unreadable one a discarded value,
    // and is_object() is false for both.
    return body ? Json::parse(*body, nullptr, false) : Json();
}

class FakeProTools::Service final : public ptsl::PTSL::Service {
public:
    explicit Service(FakeProTools &owner) : m_owner(owner) {}

    grpc::Status SendGrpcRequest(grpc::ServerContext *context, const ptsl::Request *request,
                                 ptsl::Response *response) override
    {
        FakePtslRequest logged;
        logged.commandId = request->header().command();
        logged.command = ptsl::CommandId_Name(request->header().command());
        // An id the enum does not know has no name; its number as text keeps the request
        // identifiable in the log and in rules.
        if (logged.command.empty())
            logged.command = std::to_string(logged.commandId);
        logged.version = request->header().version();
        // Copied only when present, so that the log can tell a missing session id or body from an
        // empty one.
        if (request->header().has_sessionid())
            logged.sessionId = request->header().sessionid();
        if (request->has_requestbodyjson())
            logged.body = request->requestbodyjson();
        logged.peer = context->peer();

        // The lambda borrows the call's context, which is valid only until this method returns;
        // serve() uses it while it runs and does not keep it.
        const Reply reply = m_owner.serve(logged, [context] { return context->IsCancelled(); });
        response->set_responsebodyjson(reply.body);
        if (reply.errorJson)
            response->set_responseerrorjson(*reply.errorJson);
        // A refused command is still a successful gRPC call; the refusal travels in the error JSON
        // of the response.
        return grpc::Status::OK;
    }

private:
    FakeProTools &m_owner;
};

FakeProTools::FakeProTools() : m_service(std::make_unique<Service>(*this)), m_timers(std::make_unique<QObject>()) {}

FakeProTools::~FakeProTools() { stop(); }

int FakeProTools::start(int port)
{
    grpc::ServerBuilder builder;
    // With port 0 the system picks a free port, and m_port receives the one really bound once the
    // server is built.
    builder.AddListeningPort("127.0.0.1:" + std::to_string(port), grpc::InsecureServerCredentials(),
                             &m_port);
    builder.RegisterService(m_service.get());
    m_server = builder.BuildAndStart();
    if (!m_server || m_port == 0)
        throw std::runtime_error("fake Pro Tools could not listen on port " + std::to_string(port));
    return m_port;
}

// Ends the UI thread first, then the gRPC server. A second call finds no listener, no joinable
// thread and no server, so calling it before the destructor does is harmless.
void FakeProTools::stop()
{
    if (m_uiListener >= 0) {
        // Makes the accept() that the UI thread blocks in fail, which ends its loop; without that
        // the join below would wait on.
        shutdown(m_uiListener, SHUT_RDWR);
        close(m_uiListener);
        m_uiListener = -1;
    }
    if (m_uiThread.joinable())
        m_uiThread.join();
    if (!m_server)
        return;
    {
        std::lock_guard lock(m_mutex);
        // Set before Shutdown() so that calls held in a delay or a growing bounce wake up and
        // return; Wait() does not come back while a handler is still running.
        m_stopping = true;
    }
    m_wake.notify_all();
    m_server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
    m_server->Wait();
    m_server.reset();
}

QString FakeProTools::address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

FakeProTools::Reply FakeProTools::serve(const FakePtslRequest &request, const std::function<bool()> &callerGone)
{
    std::unique_lock lock(m_mutex);
    m_requests.push_back(request);
    // The rule is a copy, because the waits below release the mutex and m_rules may change
    // meanwhile. Its use is counted even if the caller then cancels.
    const std::optional<Rule> rule = takeRule(request.command);
    if (rule && rule->delayMs > 0) {
        // Works on the command until the delay is over, the fake stops or
        // the caller cancels the call (looked at every few milliseconds).
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(rule->delayMs);
        while (!m_stopping && std::chrono::steady_clock::now() < end) {
            if (callerGone && callerGone()) {
                // A cancelled command never reaches the session: it is noted as abandoned and
                // leaves the state as it was.
                m_abandoned.push_back(request.command);
                return {};
            }
            // Waiting releases the mutex, so other commands and session reads go on during the
            // delay; stop() ends the wait early.
            m_wake.wait_for(lock, std::chrono::milliseconds(5), [this] { return m_stopping; });
        }
    }
    // A canned body replaces the command altogether: neither the session id nor the version is
    // checked, the session does not change and m_changed is not called.
    if (rule && rule->body)
        return {*rule->body, rule->errorJson};
    // A refusal stops the command; warnings come with a command that ran.
    if (rule && rule->errorJson && refuses(*rule->errorJson))
        return {std::string(), rule->errorJson};
    // Comparing the number of bounces before and after shows whether this command added one; only
    // an online bounce ("TB_False") then goes on to grow.
    const size_t bouncesBefore = m_session.state.bounces.size();
    Reply reply = answer(request);
    if (rule && rule->errorJson)
        reply.errorJson = rule->errorJson;
    if (m_session.state.bounces.size() > bouncesBefore && m_session.state.bounces.back().offline == "TB_False")
        growBounce(lock, m_session.state.bounces.size() - 1);
    // Runs with the mutex held, so the callback gets the state as an argument and must not call
    // back into methods that lock, such as session().
    if (m_changed)
        m_changed(sessionsJsonLocked());
    return reply;
}

// The solo and mute flags of the tracks in order, for comparing two moments of a recording. The
// caller holds the mutex.
std::vector<std::pair<bool, bool>> FakeProTools::mixState() const
{
    std::vector<std::pair<bool, bool>> states;
    for (const auto &t : m_session.state.tracks)
        states.emplace_back(t.soloed, t.muted);
    return states;
}

void FakeProTools::growBounce(std::unique_lock<std::mutex> &lock, size_t bounce)
{
    if (!m_session.writeBounceFiles || (m_growChunks <= 0 && !m_growUntil))
        return;
    // Each chunk is appended by a timer on the event loop, the one the
    // client's own pauses run on, at the client's pace: however busy the
    // machine, the file grows between two of the client's readings, as a
    // real-time bounce does. The call answers after the last chunk.
    Growth growth;
    // The settings are copied, so changing them in mid-bounce affects only later bounces.
    growth.bounce = bounce;
    growth.recorded = mixState();
    growth.path = m_session.state.bounces[bounce].path;
    growth.chunks = m_growChunks;
    growth.intervalMs = m_growIntervalMs;
    growth.bytes = m_growBytes;
    growth.until = m_growUntil;
    m_growing = true;
    // gRPC threads run no Qt event loop, so the first step is queued to the thread that m_timers
    // belongs to, the one that constructed this object.
    QMetaObject::invokeMethod(
        m_timers.get(), [this, growth] { growStep(growth, 0); }, Qt::QueuedConnection);
    // Releases the mutex, which each step needs. If the thread of m_timers does not run its event
    // loop, this call waits until stop().
    m_wake.wait(lock, [this] { return m_stopping || !m_growing; });
}

void FakeProTools::growStep(const Growth &growth, int done)
{
    QTimer::singleShot(velto::pacedMs(growth.intervalMs), m_timers.get(), [this, growth, done] {
        // With 3 chunks, done runs 0, 1, 2 and the last test is 2 + 1 >= 3, so three chunks are
        // written. With a condition, the chunk is still appended after it turns true, so at least
        // one is written. The condition is called before the lock is taken and may therefore read
        // session().
        const bool last = growth.until ? growth.until() : done + 1 >= growth.chunks;
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        // The mark stays once set, even if the mix returns to its recorded state before the bounce
        // ends.
        if (mixState() != growth.recorded)
            m_session.state.bounces[growth.bounce].mixChangedWhileRecording = true;
        {
            std::ofstream out(growth.path, std::ios::binary | std::ios::app);
            out << std::string(static_cast<size_t>(growth.bytes), '\x02');
        }
        if (last) {
            m_growing = false;
            m_wake.notify_all();
            return;
        }
        // Only arms the next timer, so it takes no lock itself and the call depth does not grow
        // with the number of chunks.
        growStep(growth, done + 1);
    });
}

FakeProTools::Reply FakeProTools::answer(const FakePtslRequest &request)
{

    // Registration comes before the session id and version checks, since it is what hands out the
    // id. Earlier ids stay valid when a new one is issued.
    if (request.command == "RegisterConnection") {
        const Json body = request.jsonBody();
        if (!body.is_object() || !body.contains("company_name") || !body.contains("application_name"))
            return {std::string(), fakeErrorJson("RegisterConnection needs company_name and application_name").dump()};
        const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        m_sessionIds.push_back(id);
        return {Json{{"session_id", id}}.dump(), std::nullopt};
    }
    const bool known = request.sessionId
        && std::find(m_sessionIds.begin(), m_sessionIds.end(), *request.sessionId) != m_sessionIds.end();
    if (!known)
        return {std::string(), fakeErrorJson("Invalid session id", false, "PT_InvalidSessionId").dump()};
    // Checked after the session id, so a request wrong in both respects is answered with
    // PT_InvalidSessionId.
    if (request.version != 5)
        return {std::string(), fakeErrorJson("Unsupported request version", false, "PT_UnsupportedVersion").dump()};
    const FakeAnswer answer = m_session.handle(request.command, request.body.value_or(std::string()));
    return {answer.body, answer.errorJson};
}

// Picks the first armed rule for the command in the order they were added. A positive count goes
// down with each use, 0 means used up and a negative count never runs out: with times 2, the third
// request falls through to the next matching rule. The caller holds the mutex.
std::optional<FakeProTools::Rule> FakeProTools::takeRule(const std::string &command)
{
    for (auto &rule : m_rules) {
        if (rule.command != command || rule.remaining == 0 || !rule.armed)
            continue;
        if (rule.remaining > 0)
            --rule.remaining;
        return rule;
    }
    return std::nullopt;
}

void FakeProTools::addRule(Rule rule)
{
    std::lock_guard lock(m_mutex);
    m_rules.push_back(std::move(rule));
}

void FakeProTools::delay(const std::string &command, int ms, int times)
{
    // Without body or error the command still runs normally after the delay. One request takes one
    // rule, so a delay and an error added separately for the same command do not combine.
    addRule(Rule{command, ms, std::nullopt, std::nullopt, times});
}

void FakeProTools::replyError(const std::string &command, const std::string &errorJson, int times)
{
    addRule(Rule{command, 0, errorJson, std::nullopt, times});
}

void FakeProTools::replyError(const std::string &command, const Json &errorJson, int times)
{
    replyError(command, errorJson.dump(), times);
}

void FakeProTools::replyBody(const std::string &command, const std::string &body, int times)
{
    addRule(Rule{command, 0, std::nullopt, body, times});
}

void FakeProTools::replyErrorAfterScript(const std::string &scriptPart, const std::string &command,
                                         const Json &errorJson, int times)
{
    Rule rule{command, 0, errorJson.dump(), std::nullopt, times};
    rule.afterScript = scriptPart;
    // Starts unarmed, so takeRule() passes over it until runUiScript() sees a script containing
    // scriptPart; from then on it acts as an ordinary rule.
    rule.armed = false;
    addRule(std::move(rule));
}

void FakeProTools::refuseExportSource(const std::string &sourceType)
{
    std::lock_guard lock(m_mutex);
    m_session.refusedExportSources.push_back(sourceType);
}

void FakeProTools::setBounceFileBytes(int bytes)
{
    std::lock_guard lock(m_mutex);
    m_session.bounceBytes = bytes;
}

void FakeProTools::skipBounceFiles()
{
    std::lock_guard lock(m_mutex);
    m_session.writeBounceFiles = false;
}

void FakeProTools::growOnlineBouncesUntil(std::function<bool()> done, int intervalMs, int chunkBytes)
{
    std::lock_guard lock(m_mutex);
    m_growUntil = std::move(done);
    // The condition alone decides when the file is complete; growBounce() accepts a chunk count of
    // 0 as long as a condition is set.
    m_growChunks = 0;
    m_growIntervalMs = intervalMs;
    m_growBytes = chunkBytes;
}

void FakeProTools::growOnlineBounces(int chunks, int intervalMs, int chunkBytes)
{
    std::lock_guard lock(m_mutex);
    // A leftover condition would take precedence over the chunk count, so it is dropped.
    m_growUntil = nullptr;
    m_growChunks = chunks;
    m_growIntervalMs = intervalMs;
    m_growBytes = chunkBytes;
}

// Also undoes refused export sources, bounce size, skipped files and growth. The session's
// contents, the request log and the issued ids stay.
void FakeProTools::clearRules()
{
    std::lock_guard lock(m_mutex);
    m_rules.clear();
    m_session.refusedExportSources.clear();
    // Reads the default from a fresh session object, so the number is kept in one place.
    m_session.bounceBytes = FakeProToolsSession().bounceBytes;
    m_session.writeBounceFiles = true;
    m_growChunks = 0;
    m_growUntil = nullptr;
}

FakeSessionState FakeProTools::session() const
{
    std::lock_guard lock(m_mutex);
    return m_session.state;
}

void FakeProTools::editSession(const std::function<void(FakeSessionState &)> &edit)
{
    std::lock_guard lock(m_mutex);
    // Runs under the mutex, so the edit must not call other locking methods of this class. It does
    // not trigger m_changed.
    edit(m_session.state);
}

void FakeProTools::addTrack(FakeTrack track)
{
    editSession([&](FakeSessionState &s) {
        // Numbered from the track count: with two tracks present the new one becomes "track-3". An
        // id given by the test is kept unchecked.
        if (track.id.empty())
            track.id = "track-" + std::to_string(s.tracks.size() + 1);
        s.tracks.push_back(std::move(track));
    });
}

void FakeProTools::addKnownSession(const std::string &path, FakeSessionState session)
{
    std::lock_guard lock(m_mutex);
    m_session.knownSessions[path] = std::move(session);
}

Json FakeProTools::sessionsJsonLocked() const
{
    Json others = Json::array();
    for (const auto &[path, session] : m_session.knownSessions)
        if (path != m_session.state.path)
            others.push_back(session.toJson());
    return Json{{"open", m_session.state.toJson()}, {"others", others}};
}

Json FakeProTools::sessionsJson() const
{
    std::lock_guard lock(m_mutex);
    return sessionsJsonLocked();
}

void FakeProTools::onChange(std::function<void(const Json &)> changed)
{
    std::lock_guard lock(m_mutex);
    m_changed = std::move(changed);
}

// Hands OpenSession straight to the session, past the rules, the request log and the session id
// check, as opening a file from outside needs no PTSL connection. A failure becomes exit code 1
// with a text on stderr.
FakeUiAnswer FakeProTools::openDocument(const std::string &path)
{
    std::lock_guard lock(m_mutex);
    const Json body = {{"session_path", path}, {"behavior_options", Json::object()}};
    const FakeAnswer opened = m_session.handle("OpenSession", body.dump());
    if (m_changed)
        m_changed(sessionsJsonLocked());
    FakeUiAnswer answer;
    if (opened.errorJson) {
        answer.stderrText = "The file " + path + " could not be opened.\n";
        answer.exitCode = 1;
    }
    return answer;
}

namespace {

// The script osascript runs: its "-e" lines, one after the other.
std::string osascriptSource(const Json &argv)
{
    std::string script;
    // Stopping one short of the end ignores a trailing "-e" without a value; "-e", "a", "-e", "b"
    // gives two lines, a and b.
    for (size_t i = 0; i + 1 < argv.size(); ++i)
        if (argv[i] == "-e") {
            if (!script.empty())
                script += '\n';
            script += argv[i + 1].get<std::string>();
        }
    return script;
}

} // namespace

Json FakeProTools::answerForwardedCall(const Json &call)
{
    const std::string tool = call.value("tool", "");
    const Json argv = call.value("argv", Json::array());
    if (tool == "osascript")
        return runUiScript(osascriptSource(argv)).toJson();
    if (tool == "open")
        for (const auto &arg : argv) {
            const std::string text = arg.get<std::string>();
            // The first argument ending in ".ptx" is opened and later ones are ignored. Other
            // arguments, and other tools, get a default answer and leave the session alone.
            if (text.size() > 4 && text.substr(text.size() - 4) == ".ptx")
                return openDocument(text).toJson();
        }
    return FakeUiAnswer{}.toJson();
}

int FakeProTools::startUi(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("fake Pro Tools: no socket for the UI");
    const int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    // getsockname() overwrites the address with the bound one, so that port 0 returns the port the
    // system chose.
    if (bind(fd, reinterpret_cast<const sockaddr *>(&at), sizeof at) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr *>(&at), &length) != 0) {
        close(fd);
        throw std::runtime_error("fake Pro Tools cannot listen for the UI on port " + std::to_string(port));
    }
    m_uiListener = fd;
    // One thread serves one connection after the other. It keeps its own copy of the descriptor,
    // because stop() resets m_uiListener from another thread.
    m_uiThread = std::thread([this, fd] {
        for (;;) {
            const int client = accept(fd, nullptr, nullptr);
            if (client < 0)
                return;
            std::string text;
            char buf[65536];
            ssize_t n;
            while ((n = read(client, buf, sizeof buf)) > 0) {
                text.append(buf, static_cast<size_t>(n));
                // A call is one line of JSON: the newline ends it even if the client keeps its
                // side open, and a client that closes its side ends it too.
                if (!text.empty() && text.back() == '\n')
                    break;
            }
            const Json call = Json::parse(text, nullptr, false);
            const Json answer = call.is_object() ? answerForwardedCall(call) : FakeUiAnswer{"", "unreadable call\n", 1}.toJson();
            const std::string reply = answer.dump();
            size_t sent = 0;
            // write() may take only part of the reply, so the rest is sent in further rounds until
            // all is out or the client is gone.
            while (sent < reply.size()) {
                const ssize_t w = write(client, reply.data() + sent, reply.size() - sent);
                if (w <= 0)
                    break;
                sent += static_cast<size_t>(w);
            }
            // The reply carries no length or final newline; closing the connection marks its end.
            close(client);
        }
    });
    return ntohs(at.sin_port);
}

FakeUiAnswer FakeProTools::runUiScript(const std::string &script)
{
    std::lock_guard lock(m_mutex);
    // Arming happens before the script runs and whatever its result, so the next matching command
    // already meets the rule.
    for (auto &rule : m_rules)
        if (!rule.armed && script.find(rule.afterScript) != std::string::npos)
            rule.armed = true;
    const FakeUiAnswer answer = FakeProToolsUi(m_session.state).run(script);
    if (m_changed)
        m_changed(sessionsJsonLocked());
    return answer;
}

std::vector<std::string> FakeProTools::abandonedCommands() const
{
    std::lock_guard lock(m_mutex);
    return m_abandoned;
}

std::vector<FakePtslRequest> FakeProTools::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

std::vector<FakePtslRequest> FakeProTools::requestsFor(const std::string &command) const
{
    std::vector<FakePtslRequest> out;
    // requests() locks and returns a copy, so the filtering runs without the mutex.
    for (auto &r : requests())
        if (r.command == command)
            out.push_back(r);
    return out;
}

void FakeProTools::clearRequests()
{
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

// Counts all logged requests since the last clearRequests(), including those from before this call
// and those that were refused or are still delayed.
bool FakeProTools::waitForRequests(size_t count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (requests().size() < count) {
        if (deadline.hasExpired())
            return false;
        // Events are processed while waiting, so a client living on this thread can send its
        // requests and the bounce timers can fire.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

std::vector<std::string> FakeProTools::issuedSessionIds() const
{
    std::lock_guard lock(m_mutex);
    return m_sessionIds;
}

} // namespace velto::test
