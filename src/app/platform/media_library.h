#pragma once

// The media players live in their own library, libVeltoMedia (Qt
// Multimedia with its audio and codec libraries), which the App library
// does not link: the first preview or video opens it.

#include <QtGlobal>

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

} // namespace velto
