#pragma once

#include <QString>

namespace velto {

// How the DAW brings a file into the session.
enum class AudioOperation { addAudio, copyAudio, convertAudio };

// Whether the DAW renames the imported clip (and its file).
enum class RenameOption { noRename, renameClip, renameClipAndFile };

// Value names ("addAudio") and text forms ("AudioOperation.addAudio").
QString audioOperationName(AudioOperation op);
QString audioOperationText(AudioOperation op);
QString renameOptionName(RenameOption option);
QString renameOptionText(RenameOption option);

} // namespace velto
