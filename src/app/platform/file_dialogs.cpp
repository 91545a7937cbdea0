#include "platform/file_dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace velto {

namespace {

std::shared_ptr<FileDialogs> &current()
{
    static std::shared_ptr<FileDialogs> dialogs = std::make_shared<QtFileDialogs>();
    return dialogs;
}

QString nameFilter(const QStringList &extensions)
{
    QStringList patterns;
    for (const auto &e : extensions)
        patterns.append(QStringLiteral("*.") + e);
    return patterns.isEmpty() ? QString() : QStringLiteral("(%1)").arg(patterns.join(u' '));
}

QCoro::Task<std::optional<QStringList>> runMany(QFileDialog *dialog)
{
    QPointer<QFileDialog> guard(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard)
        co_return std::nullopt;
    const QStringList files = guard->selectedFiles();
    guard->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty())
        co_return std::nullopt;
    co_return files;
}

QCoro::Task<std::optional<QString>> run(QFileDialog *dialog)
{
    const std::optional<QStringList> files = co_await runMany(dialog);
    if (!files)
        co_return std::nullopt;
    co_return files->first();
}

} // namespace

QCoro::Task<std::optional<QString>> QtFileDialogs::pickFile(QStringList extensions)
{
    auto *dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(nameFilter(extensions));
    co_return co_await run(dialog);
}

QCoro::Task<std::optional<QString>> QtFileDialogs::saveFile(QString suggestedName, QStringList extensions)
{
    auto *dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(nameFilter(extensions));
    dialog->selectFile(suggestedName);
    co_return co_await run(dialog);
}

QCoro::Task<std::optional<QStringList>> QtFileDialogs::pickFiles(QStringList extensions)
{
    auto *dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(nameFilter(extensions));
    co_return co_await runMany(dialog);
}

QCoro::Task<std::optional<QString>> QtFileDialogs::pickFolder(QString startFolder)
{
    auto *dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!startFolder.isEmpty())
        dialog->setDirectory(startFolder);
    co_return co_await run(dialog);
}

FileDialogs &fileDialogs() { return *current(); }

void setFileDialogs(std::shared_ptr<FileDialogs> dialogs)
{
    current() = dialogs ? std::move(dialogs) : std::make_shared<QtFileDialogs>();
}

} // namespace velto
