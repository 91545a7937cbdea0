#pragma once

#include "platform/file_dialogs.h"

#include <QList>

namespace velto::test {

// Answers the file dialogs from a script and records what was asked.
class ScriptedFileDialogs : public FileDialogs {
public:
    struct Ask {
        QString kind; // "pick" or "save"
        QString suggestedName;
        QStringList extensions;
    };

    QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) override
    {
        asks.append({QStringLiteral("pick"), {}, extensions});
        co_return next();
    }
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, QStringList extensions) override
    {
        asks.append({QStringLiteral("save"), suggestedName, extensions});
        co_return next();
    }

    // Answers in turn; none is a cancel. Without answers left, a cancel.
    QList<std::optional<QString>> answers;
    QList<Ask> asks;

private:
    std::optional<QString> next() { return answers.isEmpty() ? std::nullopt : answers.takeFirst(); }
};

} // namespace velto::test
