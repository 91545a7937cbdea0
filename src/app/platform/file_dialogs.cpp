#include "platform/file_dialogs.h"

#include <QFileDialog>
#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace velto {

namespace {

class QtFileDialogs : public FileDialogs {
public:
    QCoro::Task<std::optional<QStringList>> openFiles(QWidget *parent, QStringList extensions) override
    {
        QPointer<QFileDialog> dialog = new QFileDialog(parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        QStringList patterns;
        for (const auto &ext : extensions)
            patterns << QStringLiteral("*.") + ext;
        dialog->setNameFilter(QStringLiteral("Audio (") + patterns.join(u' ') + u')');
        std::optional<QStringList> chosen;
        QObject::connect(dialog.data(), &QFileDialog::filesSelected,
                         [&chosen](const QStringList &files) { chosen = files; });
        dialog->open();
        co_await qCoro(dialog.data(), &QDialog::finished);
        co_return chosen;
    }
};

std::shared_ptr<FileDialogs> &current()
{
    static std::shared_ptr<FileDialogs> dialogs = std::make_shared<QtFileDialogs>();
    return dialogs;
}

} // namespace

FileDialogs &fileDialogs() { return *current(); }

void setFileDialogs(std::shared_ptr<FileDialogs> dialogs)
{
    current() = dialogs ? std::move(dialogs) : std::make_shared<QtFileDialogs>();
}

} // namespace velto
