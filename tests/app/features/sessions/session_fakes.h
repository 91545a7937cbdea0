#pragma once

// Scripted answers of the DAW for the session tests: the running DAW and
// the open Pro Tools session.

#include "core/daw/session/daw_detection.h"
#include "core/daw/session/daw_session.h"
#include "core/utils/errors.h"
#include "core/utils/json.h"

#include <QList>

namespace velto::test {

// Answers the session facts in turn (the last repeats); an answer that is
// null throws instead.
class ScriptedSessionInfo : public SessionInfoRepository {
public:
    QCoro::Task<Json> getSessionInfo() const override
    {
        ++calls;
        Json answer = answers.isEmpty() ? Json::object() : answers.first();
        if (answers.size() > 1)
            answers.removeFirst();
        if (answer.is_null())
            throw VeltoError(QStringLiteral("PTSL is not answering"));
        co_return answer;
    }

    static Json session(const QString &name, const QString &path, int rate = 48000, int depth = 24)
    {
        return Json{{"session_name", name.toStdString()},
                    {"session_path", path.toStdString()},
                    {"sample_rate", rate},
                    {"bit_depth", depth}};
    }

    mutable QList<Json> answers;
    mutable int calls = 0;
};

// The running DAW as the test sets it; counts the detections.
class ScriptedDetection : public DawDetectionService {
public:
    QCoro::Task<RunningDaw> detectRunningDaw() const override
    {
        ++calls;
        co_return running;
    }
    QCoro::Task<InstalledDaws> detectInstalledDaws() const override { co_return installed; }

    RunningDaw running = RunningDaw::none;
    InstalledDaws installed = InstalledDaws::both;
    mutable int calls = 0;
};

} // namespace velto::test
