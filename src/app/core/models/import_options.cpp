/*
 * Translates import options to and from the digit texts used in settings. One ordered array per
 * option drives both directions through digitOf and fromDigit, so the two cannot disagree. The
 * functions that read a setting add a default for unmatched text.
 */
#include "core/models/import_options.h"

namespace velto {

namespace {

// The settings below are digit texts: "1", "2", ... for the values in the
// order listed. A value not listed gives "1".
template <typename E, size_t N>
QString digitOf(E value, const std::array<E, N> &order)
{
    for (size_t i = 0; i < N; ++i)
        if (order[i] == value)
            return QString::number(i + 1);
    return QStringLiteral("1");
}

// The whole text must match: with three values "3" gives the last one, while "4", "03" and an
// empty text give none, leaving the fallback to the caller.
template <typename E, size_t N>
std::optional<E> fromDigit(const QString &digit, const std::array<E, N> &order)
{
    for (size_t i = 0; i < N; ++i)
        if (digit == QString::number(i + 1))
            return order[i];
    return std::nullopt;
}

constexpr std::array kRenameOptions{RenameOption::noRename, RenameOption::renameClip,
                                    RenameOption::renameClipAndFile};
// The position here sets the digit, not the enum order: addAudio is declared first but is "3".
// Inserting or reordering entries would change what stored digits mean; appending keeps them.
constexpr std::array kAudioOperations{AudioOperation::convertAudio, AudioOperation::copyAudio,
                                      AudioOperation::addAudio};
constexpr std::array kLogicAudioOperations{LogicAudioOperation::convert, LogicAudioOperation::change};
constexpr std::array kTrackRenamings{TrackRenaming::useListName, TrackRenaming::keepFilename};

} // namespace

QString renameOptionDigit(RenameOption option) { return digitOf(option, kRenameOptions); }

// Returns none for unknown text, so a caller can tell it from a real "1"; renameOptionFromSetting
// turns it into noRename.
std::optional<RenameOption> renameOptionFromDigit(const QString &digit)
{
    return fromDigit(digit, kRenameOptions);
}

AudioOperation audioOperationFromSetting(const QString &setting)
{
    return fromDigit(setting, kAudioOperations).value_or(AudioOperation::convertAudio);
}

QString audioOperationSetting(AudioOperation operation) { return digitOf(operation, kAudioOperations); }

RenameOption renameOptionFromSetting(const QString &setting)
{
    return renameOptionFromDigit(setting).value_or(RenameOption::noRename);
}

LogicAudioOperation logicAudioOperationFromSetting(const QString &setting)
{
    return fromDigit(setting, kLogicAudioOperations).value_or(LogicAudioOperation::convert);
}

QString logicAudioOperationSetting(LogicAudioOperation operation)
{
    return digitOf(operation, kLogicAudioOperations);
}

TrackRenaming trackRenamingFromSetting(const QString &setting)
{
    return fromDigit(setting, kTrackRenamings).value_or(TrackRenaming::useListName);
}

QString trackRenamingSetting(TrackRenaming renaming) { return digitOf(renaming, kTrackRenamings); }

} // namespace velto
