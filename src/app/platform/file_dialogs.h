#pragma once

// The open-file dialog.

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace velto {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Several files with one of the extensions ("wav", ...); none when the
    // user cancels. Never blocks the event loop.
    virtual QCoro::Task<std::optional<QStringList>> openFiles(QWidget *parent, QStringList extensions) = 0;
};

// The process-wide dialogs (Qt's file dialog unless replaced).
FileDialogs &fileDialogs();
void setFileDialogs(std::shared_ptr<FileDialogs> dialogs);

} // namespace velto
