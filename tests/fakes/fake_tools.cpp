/*
 * Stands in for command-line tools in tests by linking one fake executable under several names in
 * a temporary folder and pointing the environment at it. Test and tools share two files there: the
 * rules go out through rules.json, and the calls come back through the log. Each rule helper
 * builds a JSON object and ends in addRule, which rewrites the rules file. The environment belongs
 * to the whole process, so the destructor puts the saved values back.
 */
#include "fakes/fake_tools.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace velto::test {

// The initialisers save the three variables before the body overwrites them.
FakeTools::FakeTools(const QStringList &names)
    : m_oldPath(qgetenv("PATH")), m_oldRules(qgetenv("FAKE_TOOL_RULES")),
      m_oldLog(qgetenv("FAKE_TOOL_LOG"))
{
    // The folder has to exist before links can be created in it.
    QDir().mkpath(binDir());
    for (const QString &name : names)
        QFile::link(QStringLiteral(FAKE_TOOL_PATH), binDir() + u'/' + name);
    // Writes an empty rule list, so the file is there even if a tool runs before the first rule is
    // added.
    writeRules();
    // The folder goes in front so the fakes hide real tools of the same name; the old PATH stays
    // behind it for all others.
    qputenv("PATH", binDir().toLocal8Bit() + ':' + m_oldPath);
    qputenv("FAKE_TOOL_RULES", m_dir.filePath(QStringLiteral("rules.json")).toLocal8Bit());
    qputenv("FAKE_TOOL_LOG", logPath().toLocal8Bit());
}

FakeTools::~FakeTools()
{
    qputenv("PATH", m_oldPath);
    qputenv("FAKE_TOOL_RULES", m_oldRules);
    qputenv("FAKE_TOOL_LOG", m_oldLog);
}

void FakeTools::writeRules()
{
    if (m_replacing)
        return;
    // QSaveFile writes to a temporary file and renames it on commit, so a tool reading meanwhile
    // never gets half a document.
    QSaveFile file(m_dir.filePath(QStringLiteral("rules.json")));
    if (file.open(QIODevice::WriteOnly)) {
        Json doc = Json::object();
        doc["rules"] = m_rules;
        file.write(QByteArray::fromStdString(doc.dump()));
        file.commit();
    }
}

void FakeTools::addRule(const Json &rule)
{
    Json numbered = rule;
    // Sequences count the earlier answers of this rule; the id keeps a rule
    // added after clearRules() from counting those of the one it replaced.
    if (!numbered.contains("id"))
        numbered["id"] = m_nextRuleId++;
    m_rules.push_back(numbered);
    writeRules();
}

void FakeTools::answerSequence(const QString &tool, const QStringList &contains, const QList<Answer> &answers)
{
    Json rule = Json::object();
    rule["tool"] = tool.toStdString();
    rule["contains"] = contains;
    Json responses = Json::array();
    for (const Answer &a : answers)
        responses.push_back({{"stdout", a.stdoutText.toStdString()},
                             {"stderr", a.stderrText.toStdString()},
                             {"exitCode", a.exitCode},
                             {"sleepMs", a.sleepMs}});
    rule["responses"] = responses;
    addRule(rule);
}

namespace {
// Leaves out which arguments match: the caller adds "contains" or "args".
Json answerRule(const QString &tool, const QString &stdoutText, const QString &stderrText, int exitCode,
                int sleepMs)
{
    Json rule = Json::object();
    rule["tool"] = tool.toStdString();
    rule["stdout"] = stdoutText.toStdString();
    rule["stderr"] = stderrText.toStdString();
    rule["exitCode"] = exitCode;
    rule["sleepMs"] = sleepMs;
    return rule;
}
} // namespace

void FakeTools::answer(const QString &tool, const QStringList &contains, const QString &stdoutText,
                       const QString &stderrText, int exitCode, int sleepMs)
{
    Json rule = answerRule(tool, stdoutText, stderrText, exitCode, sleepMs);
    rule["contains"] = contains;
    addRule(rule);
}

void FakeTools::answerExact(const QString &tool, const QStringList &args, const QString &stdoutText,
                            const QString &stderrText, int exitCode, int sleepMs)
{
    Json rule = answerRule(tool, stdoutText, stderrText, exitCode, sleepMs);
    rule["args"] = args;
    addRule(rule);
}

void FakeTools::answerInTurn(const QString &tool, const QStringList &contains,
                             const QStringList &stderrTexts)
{
    QList<Answer> answers;
    for (const QString &text : stderrTexts)
        answers.append(Answer{QString(), text});
    answerSequence(tool, contains, answers);
}

// The id counter runs on: after rules 0 to 2 are cleared, the next one gets 3.
void FakeTools::clearRules()
{
    m_rules = Json::array();
    writeRules();
}

void FakeTools::replaceRules(const std::function<void()> &fill)
{
    // While this is set, writeRules returns at once, so the addRule calls in `fill` change only
    // m_rules until the single write below.
    m_replacing = true;
    m_rules = Json::array();
    fill();
    m_replacing = false;
    writeRules();
}

QList<FakeTools::Call> FakeTools::calls() const
{
    QList<Call> out;
    QFile file(logPath());
    // No log to open gives an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return out;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        auto j = json::tryParse(line);
        // Lines that are not a JSON object are skipped.
        if (!j || !j->is_object())
            continue;
        Call c;
        c.tool = json::stringOr(*j, "tool");
        for (const auto &a : (*j)["argv"])
            c.argv.append(QString::fromStdString(a.get<std::string>()));
        c.stdinText = json::stringOr(*j, "stdin");
        c.pid = json::intOr(*j, "pid", 0);
        c.rule = static_cast<int>(json::intOr(*j, "rule", -1));
        out.append(c);
    }
    return out;
}

// Reads the log anew on each call and keeps its order.
QList<FakeTools::Call> FakeTools::callsOf(const QString &tool) const
{
    QList<Call> out;
    for (const auto &c : calls())
        if (c.tool == tool)
            out.append(c);
    return out;
}

} // namespace velto::test
