#pragma once

#include "core/models/audio_file.h"
#include "state/state_holder.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace velto {

// The audio files dropped on or picked for the import screen.
class FileNotifier : public StateHolder {
    Q_OBJECT
public:
    using StateHolder::StateHolder;

    const QList<AudioFile> &files() const { return m_files; }

    // Called after files were added; the import screen installs it.
    void setOnAdded(std::function<void()> callback) { m_onAdded = std::move(callback); }

    // Appends the files and notifies; then, when any file was added, calls
    // the on-added callback.
    void addFiles(const QList<AudioFile> &files);
    // Removes every file with the same display path as the given one.
    void removeFile(const AudioFile &file);
    // Removes every file whose display path is one of the texts; notifies
    // once.
    void removeFilesByPath(const QStringList &paths);
    void clearFiles();

private:
    QList<AudioFile> m_files;
    std::function<void()> m_onAdded{};
};

} // namespace velto
