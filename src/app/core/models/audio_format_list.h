#pragma once

// The output formats that the print settings dialog edits. It does not
// report changes of the formats it holds, only its own operations.

#include "core/models/change_notifier.h"
#include "core/models/multiple_audio_format_model.h"

namespace velto {

class AudioFormatList {
public:
    AudioFormatModels formats;

    const ChangeNotifier &changes() const { return m_changes; }
    void notifyListeners() const { m_changes.notifyListeners(); }

    // Appends a format with all defaults; notifies.
    void addAudioFormat();
    // Appends the given format; notifies.
    void addAudioF(MultipleAudioFormatModel format);
    // Only when more than one format is held and the index is valid: removes
    // it and notifies. Otherwise nothing happens and nobody is notified.
    void removeAudioFormatAt(qsizetype index);

    bool operator==(const AudioFormatList &) const = default;

private:
    ChangeNotifier m_changes;
};

} // namespace velto
