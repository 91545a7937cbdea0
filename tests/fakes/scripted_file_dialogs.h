#pragma once

#include "platform/file_dialogs.h"

#include <QList>

namespace velto::test {

// Answers the file dialogs from a script and records what was asked.
class ScriptedFileDialogs : public FileDialogs {
public:
    struct Ask {
        QString kind; // "pick", "pickMany", "save" or "folder"
        QString suggestedName; // for "folder": the start folder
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

    QCoro::Task<std::optional<QStringList>> pickFiles(QStringList extensions) override
    {
        asks.append({QStringLiteral("pickMany"), {}, extensions});
        co_return manyAnswers.isEmpty() ? std::nullopt : manyAnswers.takeFirst();
    }

    QCoro::Task<std::optional<QString>> pickFolder(QString startFolder) override
    {
        asks.append({QStringLiteral("folder"), startFolder, {}});
        co_return next();
    }

    // Answers in turn; none is a cancel. Without answers left, a cancel.
    QList<std::optional<QString>> answers;
    // The same for the choices of several files.
    QList<std::optional<QStringList>> manyAnswers;
    QList<Ask> asks;

private:
    std::optional<QString> next() { return answers.isEmpty() ? std::nullopt : answers.takeFirst(); }
};

} // namespace velto::test
