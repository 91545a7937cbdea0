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

} // namespace velto
