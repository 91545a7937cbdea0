/*
 * Shows Qt file dialogs as coroutines: each pick or save call sets up a dialog on the heap and
 * suspends until it reports that it finished. runMany() does the waiting, the cleanup and the
 * remembering of the folder, and run() narrows its list to the first path. The file dialogs open
 * in startFolder(), while pickFolder() takes its folder from the caller but still updates the
 * remembered one.
 */
#include "platform/file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QPointer>
#include <qcoro/qcorosignal.h>

namespace velto {

namespace {

QFileDialog *makeDialog(const QStringList &extensions, const QString &startFolder)
{
    auto *dialog = new QFileDialog(QApplication::activeWindow(), QString(), startFolder);
    dialog->setNameFilter(fileDialogNameFilter(extensions));
    return dialog;
}

// Runs the dialog; a choice is remembered in `lastFolder`.
QCoro::Task<std::optional<QStringList>> runMany(QFileDialog *dialog, std::shared_ptr<QString> lastFolder)
{
    // The dialog may be a child of the active window, which can delete it during the wait; the
    // guard then reads null instead of dangling.
    QPointer<QFileDialog> guard(dialog);
    // Closing must not delete the dialog, because the selection is read from it afterwards.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    if (!guard)
        co_return std::nullopt;
    const QStringList files = guard->selectedFiles();
    // Deferred, since this code may be resumed from inside the dialog's own finished signal.
    guard->deleteLater();
    // Cancelling leaves the remembered folder as it was. Otherwise the containing folder is
    // stored: the file /a/b.wav and the picked folder /a/b both give /a.
    if (result != QDialog::Accepted || files.isEmpty())
        co_return std::nullopt;
    *lastFolder = QFileInfo(files.first()).absolutePath();
    co_return files;
}

QCoro::Task<std::optional<QString>> run(QFileDialog *dialog, std::shared_ptr<QString> lastFolder)
{
    const std::optional<QStringList> files = co_await runMany(dialog, std::move(lastFolder));
    if (!files)
        co_return std::nullopt;
    // There is always a first element, as runMany() answers an empty selection with nullopt.
    co_return files->first();
}

} // namespace

QString fileDialogNameFilter(const QStringList &extensions)
{
    if (extensions.isEmpty())
        return {};
    static const QStringList audio{QStringLiteral("wav"), QStringLiteral("aif"), QStringLiteral("aiff"),
                                   QStringLiteral("mp3")};
    QStringList patterns;
    bool allAudio = true;
    // {"wav", "AIF"} gives "Audio files (*.wav *.AIF)" because only the label test ignores case;
    // {"json", "wav"} is mixed and gives "Files (*.json *.wav)".
    for (const auto &e : extensions) {
        patterns.append(QStringLiteral("*.") + e);
        allAudio = allAudio && audio.contains(e.toLower());
    }
    const QString label = allAudio ? QStringLiteral("Audio files")
                          : extensions.size() == 1 ? extensions.first().toUpper() + QStringLiteral(" files")
                                                   : QStringLiteral("Files");
    return QStringLiteral("%1 (%2)").arg(label, patterns.join(u' '));
}

QString QtFileDialogs::startFolder() const
{
    const QString folder = *m_lastFolder;
    // Tested at every call, since the folder may have been removed after the last choice.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

QCoro::Task<std::optional<QString>> QtFileDialogs::pickFile(QStringList extensions)
{
    QFileDialog *dialog = makeDialog(extensions, startFolder());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // The shared pointer is copied into the waiting coroutine, so the folder text outlives this
    // object if the dialog does.
    co_return co_await run(dialog, m_lastFolder);
}

QCoro::Task<std::optional<QString>> QtFileDialogs::saveFile(QString suggestedName, QStringList extensions)
{
    QFileDialog *dialog = makeDialog(extensions, startFolder());
    // AnyFile allows a name that does not exist yet.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->selectFile(suggestedName);
    co_return co_await run(dialog, m_lastFolder);
}

QCoro::Task<std::optional<QStringList>> QtFileDialogs::pickFiles(QStringList extensions)
{
    QFileDialog *dialog = makeDialog(extensions, startFolder());
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    co_return co_await runMany(dialog, m_lastFolder);
}

QCoro::Task<std::optional<QString>> QtFileDialogs::pickFolder(QString startFolder)
{
    auto *dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!startFolder.isEmpty())
        dialog->setDirectory(startFolder);
    co_return co_await run(dialog, m_lastFolder);
}

} // namespace velto
