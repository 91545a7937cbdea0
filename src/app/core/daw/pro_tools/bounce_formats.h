#pragma once

// What one Pro Tools bounce is asked for: the audio formats of a print run
// with their file-name suffixes, the settings object handed to ExportMix,
// and the folder part of a chosen bounce location.

#include "core/models/export_data_model.h"
#include "core/models/format_model.h"
#include "core/utils/json.h"

#include <QList>
#include <QString>

namespace velto {

// One audio format of a print run.
struct BounceFormat {
    AudioFormat audioFormat = AudioFormat::wav;
    int bitDepth = 24;
    int sampleRate = 44100; // Hz
    QString suffix;         // "" or e.g. "48k@24"
    MP3Quality mp3Quality = MP3Quality::high;

    // "wav@48000Hz@24bit", as the run's log lines name a format.
    QString describe() const;
    bool operator==(const BounceFormat &) const = default;
};

// "48k@24" for 48000 Hz at 24 bits, "44-1k@16" for 44100 Hz at 16 bits: the
// rate in kHz followed by "k" (one decimal with "-" for the point when not
// whole), or a rate below 1000 Hz as it stands without "k"; "@", the bit
// depth. Both DAWs' prints name their formats with it.
QString bounceFormatSuffix(int sampleRate, int bitDepth);

// The formats of a run, in order: one per extra audio format (the first
// without a suffix unless `usePrefixSampleRate`), or the export data's own
// format without a suffix when there are no extra formats.
QList<BounceFormat> bounceFormats(const ExportDataModel &exportData);

// {"encoding_options_mp3": {"bit_rate", "quality"}} for the quality.
Json mp3EncodingOptionsForQuality(MP3Quality quality);

// A chosen folder as Pro Tools wants it: a leading "/Volumes/Macintosh HD"
// component dropped (the start-up disk is mounted at "/"), other volumes,
// such as "/Volumes/Macintosh HD 2", left as they are.
QString bounceDirectoryForProTools(const QString &directory);

// The settings of one bounce: "file_destination", "location_directory"
// (chosen folder only, ending in "/"), "import_after_bounce", "bit_depth"
// and "sample_rate" (left out for values Pro Tools has no name for),
// "audio_format", "audio_encoding_options" (MP3 only), "export_format" and
// "name" (the file name, kept for the caller; not sent to Pro Tools).
Json bounceSettings(const ExportDataModel &exportData, const BounceFormat &format, Channel channel,
                    const QString &fileName);

// ".wav", ".aiff" or ".mp3" for the settings' "audio_format".
QString bounceFileExtension(const Json &settings);

} // namespace velto
