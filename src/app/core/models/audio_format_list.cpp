/*
 * Edits the format list and notifies only after the change, so listeners see the new state.
 */
#include "core/models/audio_format_list.h"

namespace velto {

void AudioFormatList::addAudioFormat()
{
    formats.emplace_back();
    notifyListeners();
}

void AudioFormatList::addAudioF(MultipleAudioFormatModel format)
{
    formats.push_back(std::move(format));
    notifyListeners();
}

void AudioFormatList::removeAudioFormatAt(qsizetype index)
{
    // With two formats, index 1 passes and index 2 is refused.
    if (formats.size() <= 1 || index < 0 || index >= qsizetype(formats.size()))
        return;
    formats.erase(formats.begin() + index);
    notifyListeners();
}

} // namespace velto
