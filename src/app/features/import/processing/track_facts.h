#pragma once

// The audio facts lines of the two track tiles.

#include "core/models/daw.h"
#include "core/models/import_options.h"
#include "core/models/instrument.h"

#include <QString>

namespace velto {

// What the tiles need besides the track.
struct FactsContext {
    Daw currentDaw = Daw::protools;
    // convertAudio: converted to the session's format.
    AudioOperation importSettings = AudioOperation::convertAudio;
    int sessionSampleRate = 0;
    double sessionSampleRateKhz = 0;
    QString sessionBitDepth;
};

struct FactText {
    QString text;
    enum class Tone { normal, warning, amber } tone = Tone::normal;
    bool operator==(const FactText &) const = default;
};

bool isSilentTrack(const Instrument &track);
// "Mono", "Stereo" or the conversion label ("Fake Stereo", ...); on the
// track tile a converted track reads "Mono".
QString channelsText(const Instrument &track, bool trackTile);
// 44100 -> "44.1 kHz", 48000 -> "48.0 kHz"; "Empty audio file" for a silent
// file; empty without a sample rate.
FactText droppedSampleRate(const Instrument &track, const FactsContext &context);
FactText droppedBitDepth(const Instrument &track);
// The track tile's "<rate> - <depth>" for Pro Tools, or the rate alone for
// Logic Pro (second empty).
QPair<FactText, FactText> processedFormat(const Instrument &track, const FactsContext &context);
// A rate in kHz in its shortest form with at least one decimal.
QString khzText(double khz);

} // namespace velto
