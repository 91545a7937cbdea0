#pragma once

#include "core/utils/json.h"
#include "platform/process_runner.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace velto::test {

// The tool that runs AppleScript, installed by most tests of the DAW drivers.
inline const QString kOsascript = QStringLiteral("osascript");

// A temporary PATH folder whose tools are all the fake tool (see
// fakes/tool/fake_tool_main.cpp). While the object lives, PATH starts with
// that folder and the tools answer from the rules given here.
class FakeTools {
public:
    // Installs the fake under each name (e.g. "osascript", "pgrep").
    explicit FakeTools(const QStringList &names);
    ~FakeTools();
    FakeTools(const FakeTools &) = delete;
    FakeTools &operator=(const FakeTools &) = delete;

    struct Call {
        QString tool;
        QStringList argv;
        QString stdinText;
        qint64 pid = 0;
        int rule = -1;
    };

    // Adds a rule (the JSON form the fake tool reads); earlier rules win.
    void addRule(const Json &rule);
    // Shorthand: answer calls of `tool` whose arguments contain all of
    // `contains` with the given output.
    void answer(const QString &tool, const QStringList &contains, const QString &stdoutText,
                const QString &stderrText = {}, int exitCode = 0, int sleepMs = 0);
    // Shorthand: answer calls of `tool` with exactly these arguments.
    void answerExact(const QString &tool, const QStringList &args, const QString &stdoutText,
                     const QString &stderrText = {}, int exitCode = 0, int sleepMs = 0);
    // Answers calls of `tool` whose arguments contain all of `contains` with
    // these answers in turn; the last one repeats.
    struct Answer {
        QString stdoutText;
        QString stderrText;
        int exitCode = 0;
        int sleepMs = 0;
    };
    void answerSequence(const QString &tool, const QStringList &contains, const QList<Answer> &answers);
    // Shorthand: answer calls of `tool` whose arguments contain all of
    // `contains` with these error-stream texts in turn (the last repeats),
    // as a script that logs a different answer on each run.
    void answerInTurn(const QString &tool, const QStringList &contains, const QStringList &stderrTexts);
    void clearRules();
    // Drops the rules and adds those `fill` adds, as one change: a tool that
    // runs meanwhile sees the old rules or the new ones, never a mix.
    void replaceRules(const std::function<void()> &fill);

    QList<Call> calls() const;
    QList<Call> callsOf(const QString &tool) const;

    QString binDir() const { return m_dir.filePath(QStringLiteral("bin")); }
    QString logPath() const { return m_dir.filePath(QStringLiteral("calls.jsonl")); }

    // A runner of the program's own kind for the code under test: its
    // children find these tools first on PATH.
    QtProcessRunner runner;

private:
    void writeRules();

    QTemporaryDir m_dir;
    Json m_rules = Json::array();
    int m_nextRuleId = 0;
    bool m_replacing = false;
    QByteArray m_oldPath;
    QByteArray m_oldRules;
    QByteArray m_oldLog;
};

} // namespace velto::test
