#pragma once

// A fake Pro Tools: the PTSL gRPC service on a free loopback port, answering
// from an in-memory session (fake_pro_tools_session.h). It logs every request
// byte for byte and can be told to delay a command, answer it with error
// JSON or with a body of its own, or refuse chosen ExportMix source types.
//
// Requests are served on gRPC threads; the session, the rules and the log are
// guarded by one mutex. Only the growth of a real-time bounce runs on the
// event loop of the thread that made the fake.
//
// What a passing test proves depends on where each behaviour comes from.
// Following Pro Tools' published scripting documentation (the PTSL command
// reference): the request envelope and command ids, the fields each command
// requires and refuses without, the track list entries and their
// attributes, the track filters, the selection modes SM_Replace, SM_Add and
// SM_Subtract, import to new tracks with AddAudio, CopyAudio or
// ConvertAudio, and the error reply's JSON shape.
// Assumptions of this fake, not documented there, modelled on what Pro
// Tools was seen to do; a test that depends on them proves agreement with
// the fake, not with Pro Tools:
//   - a duplicate import is named with ".1", ".2", ... after the file's base
//     name (uniqueImportName), and ConvertAudio writes '"' and '?' as '_';
//   - new tracks land in the selected routing folder, or in the folder of
//     the first selected track, and become the selection;
//   - a selection request with an empty name list clears the selection
//     (SM_Replace with no names).

#include "fakes/fake_pro_tools_session.h"
#include "fakes/fake_pro_tools_ui.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace grpc {
class Server;
}

namespace velto::test {

struct FakePtslRequest {
    std::string command; // as Pro Tools spells it, e.g. "GetTrackList"
    int commandId = 0;
    int version = 0;
    std::optional<std::string> sessionId; // absent when not set
    std::optional<std::string> body;      // absent when not set
    std::string peer;                     // e.g. "ipv4:127.0.0.1:50312"

    Json jsonBody() const;
};

class FakeProTools {
public:
    FakeProTools();
    ~FakeProTools();
    FakeProTools(const FakeProTools &) = delete;
    FakeProTools &operator=(const FakeProTools &) = delete;

    // Listens on 127.0.0.1 at a free port (or the given one); returns the port.
    int start(int port = 0);
    void stop();
    int port() const { return m_port; }
    QString address() const; // "127.0.0.1:<port>"

    // The session, read and changed under the lock.
    FakeSessionState session() const;
    void editSession(const std::function<void(FakeSessionState &)> &edit);
    void addTrack(FakeTrack track);
    void addKnownSession(const std::string &path, FakeSessionState session);
    // The open session and the others Pro Tools has on disk:
    // {"open": {...}, "others": [{...}, ...]} (FakeSessionState::toJson form).
    Json sessionsJson() const;
    // Called with sessionsJson() after every command and UI script that was
    // served, the lock held: it must not call back into the fake.
    void onChange(std::function<void(const Json &)> changed);
    // A UI script of Pro Tools (osascript through System Events), run
    // against the session as FakeProToolsUi models it.
    FakeUiAnswer runUiScript(const std::string &script);
    // A session file opened from the Finder (`open`): Pro Tools opens it as
    // OpenSession does.
    FakeUiAnswer openDocument(const std::string &path);
    // Answers the fake tool's forwarded calls (one JSON line {"tool",
    // "argv", "stdin"} per connection) on 127.0.0.1 at a free port (or the
    // given one) on a thread of its own: osascript runs as a UI script,
    // `open` of a session file opens it. Returns the port; a fake tool rule
    // {"forward": "127.0.0.1:PORT"} sends calls here. Ends with stop().
    int startUi(int port = 0);
    // The answer to one forwarded call.
    Json answerForwardedCall(const Json &call);

    // Behaviour rules, per command name. `times` < 0: every time; otherwise
    // the next `times` requests of that command. Earlier rules win. Error
    // JSON holding a real error replaces the answer (the command does
    // nothing); warnings and other texts come with the normal answer.
    void delay(const std::string &command, int ms, int times = -1);
    void replyError(const std::string &command, const std::string &errorJson, int times = -1);
    void replyError(const std::string &command, const Json &errorJson, int times = -1);
    void replyBody(const std::string &command, const std::string &body, int times = -1);
    // Refuses the next `times` requests of `command` with the error JSON,
    // from the moment a UI script (runUiScript) holding `scriptPart` has run:
    // Pro Tools turning down a command in a chosen state of its windows.
    void replyErrorAfterScript(const std::string &scriptPart, const std::string &command,
                               const Json &errorJson, int times = 1);
    void refuseExportSource(const std::string &sourceType);
    // ExportMix writes `bytes` at once (0: an empty file), or nothing at all
    // while still accepting the bounce.
    void setBounceFileBytes(int bytes);
    void skipBounceFiles();
    // A real-time ("offline_bounce" "TB_False") ExportMix grows its file by
    // `chunkBytes` every `intervalMs` (at the pace of delay(), on the event
    // loop of the thread that made the fake), `chunks` times, and answers
    // after the last chunk, as Pro Tools answers when the bounce has played
    // through.
    // A solo or mute change meanwhile marks the bounce
    // (FakeBounce::mixChangedWhileRecording).
    void growOnlineBounces(int chunks, int intervalMs, int chunkBytes = 4096);
    // The same, chunk after chunk until `done` (asked on the event loop
    // before each chunk) holds; that chunk is the last.
    void growOnlineBouncesUntil(std::function<bool()> done, int intervalMs, int chunkBytes = 4096);
    // Drops the rules, the refused sources and the bounce-writing settings.
    void clearRules();

    // The request log.
    std::vector<FakePtslRequest> requests() const;
    std::vector<FakePtslRequest> requestsFor(const std::string &command) const;
    void clearRequests();
    // Processes Qt events until `count` requests arrived or the time is up.
    bool waitForRequests(size_t count, int timeoutMs = 5000) const;
    // Delayed commands whose caller cancelled the call before the delay was
    // over, in order; they were not carried out.
    std::vector<std::string> abandonedCommands() const;
    // Session ids handed out by RegisterConnection, in order.
    std::vector<std::string> issuedSessionIds() const;

private:
    class Service;
    struct Rule {
        std::string command;
        int delayMs = 0;
        std::optional<std::string> errorJson;
        std::optional<std::string> body;
        int remaining = -1;
        // Applies once a UI script holding this has run.
        std::string afterScript{};
        bool armed = true;
    };
    struct Reply {
        std::string body;
        std::optional<std::string> errorJson;
    };
    Reply serve(const FakePtslRequest &request, const std::function<bool()> &callerGone);
    Reply answer(const FakePtslRequest &request); // as Pro Tools would, lock held
    Json sessionsJsonLocked() const;
    std::optional<Rule> takeRule(const std::string &command);
    // Appends the growth chunks of a real-time bounce, the lock released
    // between them.
    void growBounce(std::unique_lock<std::mutex> &lock, size_t bounce);
    struct Growth {
        size_t bounce = 0;
        std::vector<std::pair<bool, bool>> recorded;
        std::string path;
        int chunks = 0;
        int intervalMs = 0;
        int bytes = 0;
        std::function<bool()> until{};
    };
    // On the event loop: the chunk after `done` chunks.
    void growStep(const Growth &growth, int done);
    // Solo and mute of every track, lock held.
    std::vector<std::pair<bool, bool>> mixState() const;
    void addRule(Rule rule);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake; // ends delays early when stopping
    bool m_stopping = false;
    FakeProToolsSession m_session;
    std::function<void(const Json &)> m_changed{};
    std::vector<Rule> m_rules;
    std::vector<FakePtslRequest> m_requests;
    std::vector<std::string> m_sessionIds;
    std::vector<std::string> m_abandoned;
    int m_growChunks = 0;
    int m_growIntervalMs = 0;
    int m_growBytes = 0;
    bool m_growing = false;
    std::function<bool()> m_growUntil{};
    std::unique_ptr<Service> m_service;
    std::unique_ptr<grpc::Server> m_server;
    int m_port = 0;
    // The growth timers live with it; made on the fake's own thread.
    std::unique_ptr<QObject> m_timers;
    int m_uiListener = -1;
    std::thread m_uiThread;
};

} // namespace velto::test
