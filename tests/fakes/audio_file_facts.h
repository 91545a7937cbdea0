#pragma once

// What the fake local server tells about an audio file, read from the file
// itself: its header (WAV, RF64, AIFF, AIFF-C, MP3) for the sample rate,
// bit depth, channel count and length, and its samples for silence.

#include <QString>
#include <optional>

namespace velto::test {

struct AudioFileFacts {
    QString format; // "wav", "aiff" or "mp3"
    int sampleRate = 0;
    int channels = 0;
    int bitDepth = 0; // 0 where the format has none (MP3)
    double durationSec = 0;
    // Every sample is zero (known for PCM and float data only).
    std::optional<bool> silent;
};

// The facts, or nothing with `problem` set to why the file is no audio this
// reader takes (missing, empty, unknown format, broken header).
std::optional<AudioFileFacts> readAudioFileFacts(const QString &path, QString *problem = nullptr);

} // namespace velto::test
