/*
 * Flattens a drop into the audio files that are not listed yet. Folders go through
 * Collector::scanFolder, which recurses and passes its files to takeFile, while other paths go to
 * takeFile directly. One Collector serves the whole drop, so its sets also catch repeats between
 * separately dropped paths.
 */
#include "features/import/processing/file_intake.h"

#include <QDir>
#include <QFileInfo>

namespace velto {

bool isAudioPath(const QString &path)
{
    const QString lower = path.toLower();
    return lower.endsWith(u".wav") || lower.endsWith(u".mp3") || lower.endsWith(u".aif") ||
           lower.endsWith(u".aiff");
}

namespace {

struct Collector {
    const QSet<QString> &listed;
    QSet<QString> taken;
    QSet<QString> scannedFolders; // canonical paths
    QStringList out;

    void takeFile(const QString &path)
    {
        // Files are compared by path as spelled, folders by canonical path, so a file reached
        // through two spellings is taken twice.
        if (!isAudioPath(path) || listed.contains(path) || taken.contains(path))
            return;
        taken.insert(path);
        out.append(path);
    }

    void scanFolder(const QString &path)
    {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // The canonical path is empty when the folder no longer exists.
        if (canonical.isEmpty() || scannedFolders.contains(canonical))
            return;
        // Recorded before the recursion, so that a link back to this folder from inside it finds
        // it already scanned.
        scannedFolders.insert(canonical);
        const QDir dir(path);
        const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        for (const QFileInfo &entry : entries) {
            // QFileInfo follows links: a link to a file is a file, to a
            // folder a folder; a broken link is neither.
            if (entry.isDir())
                scanFolder(entry.filePath());
            else if (entry.isFile())
                takeFile(entry.filePath());
        }
    }
};

} // namespace

QStringList collectDroppedAudio(const QStringList &droppedPaths, const QSet<QString> &listedPaths)
{
    Collector c{listedPaths, {}, {}, {}};
    for (const QString &path : droppedPaths) {
        if (QFileInfo(path).isDir())
            c.scanFolder(path);
        else
            c.takeFile(path);
    }
    return c.out;
}

} // namespace velto
