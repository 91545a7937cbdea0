#pragma once

#include <qcoro/qcorotask.h>

namespace velto {

class FileDialogs;
class FileNotifier;

// The import screen's file picker: asks `dialogs` for audio files (wav,
// aif, aiff, mp3) and adds the chosen ones to `files`, each named by its
// file name. True when files were added; false when the dialog was
// cancelled or nothing was chosen.
QCoro::Task<bool> pickAudioFiles(FileDialogs &dialogs, FileNotifier &files);

} // namespace velto
