#pragma once

#include "platform/process_runner.h"

#include <QList>
#include <functional>

namespace velto::test {

// A process runner that starts nothing: it records each call and answers
// with what `answer` gives (exit code 0 and no output by default).
class ScriptedProcessRunner : public ProcessRunner {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };

    QCoro::Task<ProcessResult> run(QString program, QStringList arguments, ProcessOptions) override
    {
        calls.append({program, arguments});
        ProcessResult result;
        result.exitCode = 0;
        if (answer)
            result = answer(program, arguments);
        co_return result;
    }

    std::function<ProcessResult(const QString &, const QStringList &)> answer{};
    QList<Call> calls;
};

} // namespace velto::test
