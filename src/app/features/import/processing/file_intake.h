#pragma once

// Which dropped paths become listed audio files.

#include <QSet>
#include <QString>
#include <QStringList>

namespace velto {

// ".wav", ".mp3", ".aif" or ".aiff" at the end, ignoring case.
bool isAudioPath(const QString &path);

// The audio files of a drop, in the order the drop gives them and, inside a
// folder, in the file system's order at any depth. Links are followed (a
// link to a folder counts as a folder), each folder is scanned once, so a
// link back to a parent cannot loop. Paths listed already, and repeats
// within the drop, are left out. Errors inside a folder end that folder's
// scan silently.
QStringList collectDroppedAudio(const QStringList &droppedPaths, const QSet<QString> &listedPaths);

} // namespace velto
