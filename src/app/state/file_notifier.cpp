/*
 * Edits the import file list, matching files by display path, and notifies after each edit, even
 * an empty one.
 */
#include "state/file_notifier.h"

#include <QSet>

namespace velto {

void FileNotifier::addFiles(const QList<AudioFile> &files)
{
    m_files.append(files);
    notify();
    if (!files.isEmpty() && m_onAdded)
        m_onAdded();
}

void FileNotifier::removeFile(const AudioFile &file)
{
    // Taken before the removal, since the given file may itself be an element of the list.
    const QString path = fileDisplayPath(file);
    m_files.removeIf([&](const AudioFile &f) { return fileDisplayPath(f) == path; });
    notify();
}

void FileNotifier::removeFilesByPath(const QStringList &paths)
{
    const QSet<QString> gone(paths.begin(), paths.end());
    m_files.removeIf([&](const AudioFile &f) { return gone.contains(fileDisplayPath(f)); });
    notify();
}

void FileNotifier::clearFiles()
{
    m_files.clear();
    notify();
}

} // namespace velto
