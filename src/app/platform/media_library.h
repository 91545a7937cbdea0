#pragma once

// The media players live in their own library, libVeltoMedia (Qt
// Multimedia with its audio and codec libraries), which the App library
// does not link: the first preview or video opens it.

#include "core/utils/program_library.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class QObject;

namespace velto {

class AudioPlayer;
class VideoPlayer;

inline constexpr int kMediaInterface = 1;
inline constexpr const char *kMediaLibrary = "VeltoMedia";
inline constexpr const char *kAudioPlayerEntry = "veltoMakeAudioPlayer";
inline constexpr const char *kVideoPlayerEntry = "veltoMakeVideoPlayer";
// Each makes a player, or returns null when the library was built for
// another version of this interface.
using AudioPlayerEntry = AudioPlayer *(*)(int interfaceVersion, QObject *parent);
using VideoPlayerEntry = VideoPlayer *(*)(int interfaceVersion);

// Opens the media library and makes a player through the entry of that name
// (with `args` after the interface version). Null when it cannot, with the
// reason in `problem`.
template <typename Player, typename Entry, typename... Args>
std::unique_ptr<Player> openMediaPlayer(const char *entryName, QString &problem, Args... args)
{
    return std::unique_ptr<Player>(makeFromProgramLibrary<Player, Entry>(QString::fromLatin1(kMediaLibrary), entryName,
                                                                         kMediaInterface, problem, args...));
}

} // namespace velto
