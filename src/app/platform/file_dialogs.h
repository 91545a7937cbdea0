#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velto {

// The system's open and save dialogs for files. Each completes when the
// user is done: the chosen path, or none when they cancelled.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // One existing file with one of the extensions (without dot).
    virtual QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) = 0;
    // A path to save to, offering `suggestedName` and the extensions.
    virtual QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, QStringList extensions) = 0;
    // Several existing files with one of the extensions, in the dialog's order.
    virtual QCoro::Task<std::optional<QStringList>> pickFiles(QStringList extensions) = 0;
    // An existing folder, starting in `startFolder` (empty: the dialog's own).
    virtual QCoro::Task<std::optional<QString>> pickFolder(QString startFolder) = 0;
};

// Qt's file dialogs, shown window-modal without a nested event loop. The
// file dialogs open in the folder of the last file chosen through this
// object when it still exists, else in the user's home (never the
// program's working folder).
class QtFileDialogs : public FileDialogs {
public:
    QCoro::Task<std::optional<QString>> pickFile(QStringList extensions) override;
    QCoro::Task<std::optional<QString>> saveFile(QString suggestedName, QStringList extensions) override;
    QCoro::Task<std::optional<QStringList>> pickFiles(QStringList extensions) override;
    QCoro::Task<std::optional<QString>> pickFolder(QString startFolder) override;

    // Where the next file dialog opens.
    QString startFolder() const;

private:
    // The folder of the last choice; shared with a dialog under way.
    std::shared_ptr<QString> m_lastFolder = std::make_shared<QString>();
};

// "Audio files (*.wav *.aif)", "JSON files (*.json)": the dialogs' filter,
// labelled.
QString fileDialogNameFilter(const QStringList &extensions);
} // namespace velto
