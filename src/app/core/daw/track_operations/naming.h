#pragma once

// The naming repetition shared by a set of audio files about to be
// classified: a song title or similar phrase that every file name carries,
// or failing that the instrument word they all carry. The classifier is
// told to discount it.

#include "core/models/audio_file.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace velto {

// One entry of the instrument dictionary. The alternatives count only when
// `isAlternative` is set.
struct NamingDictionaryEntry {
    QString name;
    bool isAlternative = false;
    std::optional<QStringList> alternatives;
};

// The instrument dictionary, in its fixed order.
const QList<NamingDictionaryEntry> &namingDictionary();

// The longest phrase (two-word phrases first) that every file name holds
// and that has no dictionary word; else the name of the first dictionary
// entry that every file names; else "". Fewer than two files give "".
QString haveNamingRepetition(const QList<AudioFile> &files);

} // namespace velto
