/*
 * Waits for the file dialog, names each chosen path by its last part and hands them over together.
 */
#include "features/import/screen/audio_file_picker.h"

#include "core/models/audio_file.h"
#include "platform/file_dialogs.h"
#include "state/file_notifier.h"

namespace velto {

QCoro::Task<bool> pickAudioFiles(FileDialogs &dialogs, FileNotifier &files)
{
    const QStringList extensions{QStringLiteral("wav"), QStringLiteral("aif"), QStringLiteral("aiff"),
                                 QStringLiteral("mp3")};
    const std::optional<QStringList> chosen = co_await dialogs.pickFiles(extensions);
    // A cancelled dialog and an empty choice both leave `files` unchanged.
    if (!chosen || chosen->isEmpty())
        co_return false;
    QList<AudioFile> picked;
    // "/Audio/kick.wav" is listed as "kick.wav".
    for (const auto &path : *chosen)
        picked.append(PickedFile{path, path.section(u'/', -1)});
    files.addFiles(picked);
    co_return true;
}

} // namespace velto
