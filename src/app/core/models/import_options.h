#pragma once

#include "core/models/enum_names.h"

#include <QString>
#include <optional>

namespace velto {

// How the DAW brings a file into the session.
enum class AudioOperation { addAudio, copyAudio, convertAudio };

// Whether the DAW renames the imported clip (and its file). Each value
// carries a digit text, "1", "2" and "3" in declaration order.
enum class RenameOption { noRename, renameClip, renameClipAndFile };

template <>
struct EnumNames<AudioOperation> {
    static constexpr const char *type = "AudioOperation";
    static constexpr std::array<const char *, 3> names{"addAudio", "copyAudio", "convertAudio"};
};
template <>
struct EnumNames<RenameOption> {
    static constexpr const char *type = "RenameOption";
    static constexpr std::array<const char *, 3> names{"noRename", "renameClip", "renameClipAndFile"};
};

// Value names ("addAudio") and text forms ("AudioOperation.addAudio") come
// from enumName and enumText.

// The digit text of a rename option ("1", "2", "3"), as the import call's
// JSON form ("rename_option") and the stored settings carry it.
QString renameOptionDigit(RenameOption option);
std::optional<RenameOption> renameOptionFromDigit(const QString &digit);

// The import settings as the preference file stores them, digit texts, read
// with the setting's default for any other text:
// Pro Tools' import setting: "1" convertAudio (the default), "2" copyAudio,
// "3" addAudio.
AudioOperation audioOperationFromSetting(const QString &setting);
QString audioOperationSetting(AudioOperation operation);
// Clip renaming, in Pro Tools and in Logic Pro: the rename option's digit,
// noRename by default.
RenameOption renameOptionFromSetting(const QString &setting);

// Logic Pro's import setting: "1" convert (the default), "2" change, the
// audio operation the local server is asked for.
enum class LogicAudioOperation { convert, change };
LogicAudioOperation logicAudioOperationFromSetting(const QString &setting);
QString logicAudioOperationSetting(LogicAudioOperation operation);

// Track renaming: "1" the new track takes the name from the list (the
// default), "2" Pro Tools keeps the file's name.
enum class TrackRenaming { useListName, keepFilename };
TrackRenaming trackRenamingFromSetting(const QString &setting);
QString trackRenamingSetting(TrackRenaming renaming);

} // namespace velto
