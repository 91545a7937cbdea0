/*
 * Turns a track's loosely typed `info` JSON into the short texts and tones that the tiles show.
 * Two local readers absorb the differences between numbers, numeric strings and missing keys, so
 * the functions below them deal only with a value or its absence. The silence check comes before
 * the rate and depth texts: a silent track shows one fixed message and no depth. The session's
 * side of each comparison arrives in FactsContext, and nothing is kept between calls.
 */
#include "features/import/processing/track_facts.h"

#include "core/utils/text_utils.h"

namespace velto {

namespace {

// Takes a JSON number or a string that parses as one, so 48000 and "48000" both give 48000.0. A
// missing key, an unparsable string and any other type all give nullopt; callers cannot tell them
// apart.
std::optional<double> numberAt(const Json &info, const char *key)
{
    const auto it = info.find(key);
    if (it == info.end())
        return std::nullopt;
    if (it->is_number())
        return it->get<double>();
    if (it->is_string()) {
        bool ok = false;
        const double v = QString::fromStdString(it->get<std::string>()).toDouble(&ok);
        if (ok)
            return v;
    }
    return std::nullopt;
}

// Null counts as missing. The integer 24 and the string "24" both read "24", while a
// floating-point 24.0 goes through dump() and keeps its decimal.
QString textAt(const Json &info, const char *key)
{
    const auto it = info.find(key);
    if (it == info.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_number_integer())
        return QString::number(it->get<qint64>());
    return QString::fromStdString(it->dump());
}

} // namespace

// Matches exactly the string "True"; a JSON boolean or another spelling leaves the track
// non-silent.
bool isSilentTrack(const Instrument &track)
{
    const auto it = track.info.find("is_silence");
    return it != track.info.end() && it->is_string() && it->get<std::string>() == "True";
}

QString khzText(double khz) { return shortestDecimal(khz) + QStringLiteral(" kHz"); }

QString channelsText(const Instrument &track, bool trackTile)
{
    // An empty optional never equals 1.0, so a track without a channel count is decided by its v2m
    // label.
    if (numberAt(track.info, "channels") == 1.0)
        return QStringLiteral("Mono");
    const QString v2m = track.getV2m();
    if (v2m == QStringLiteral("none"))
        return QStringLiteral("Stereo");
    return trackTile ? QStringLiteral("Mono") : v2m;
}

FactText droppedSampleRate(const Instrument &track, const FactsContext &context)
{
    if (isSilentTrack(track))
        return {QStringLiteral("Empty audio file")};
    const auto rate = numberAt(track.info, "sample_rate");
    if (!rate)
        return {};
    FactText out{khzText(*rate / 1000)};
    // The rate comes from a peer: it is compared as a whole number only when
    // it is one that fits (1e300, NaN and infinities never match).
    const std::optional<qint64> whole = json::integerOf(*rate);
    // A rate with no whole-number form also warns. For example, 44100 in a 48000 session warns
    // under Pro Tools, and under Logic Pro the tone stays normal.
    if (context.currentDaw != Daw::logicpro && (!whole || *whole != context.sessionSampleRate))
        out.tone = FactText::Tone::warning;
    return out;
}

// "24 bit"; empty when the facts name no depth (an MP3 has none).
QString bitDepthText(const Instrument &track)
{
    const QString depth = textAt(track.info, "bit_depth");
    return depth.isEmpty() ? QString() : depth + QStringLiteral(" bit");
}

FactText droppedBitDepth(const Instrument &track)
{
    // No text here, because the sample rate line already carries "Empty audio file".
    if (isSilentTrack(track))
        return {};
    return {bitDepthText(track)};
}

QPair<FactText, FactText> processedFormat(const Instrument &track, const FactsContext &context)
{
    const bool silent = isSilentTrack(track);
    const auto rate = numberAt(track.info, "sample_rate");
    if (context.currentDaw == Daw::logicpro) {
        if (silent)
            return {{QStringLiteral("Empty audio file")}, {}};
        return {{rate ? khzText(*rate / 1000) : QString()}, {}};
    }
    // With conversion on, the tile shows what the track will become: a 44100 file in a 48 kHz
    // session reads "48.0 kHz". With it off, the file's own rate and depth are shown.
    const bool convert = context.importSettings == AudioOperation::convertAudio;
    FactText rateText;
    if (silent)
        rateText = {QStringLiteral("Empty audio file")};
    else if (!rate)
        rateText = {};
    else if (convert && context.sessionSampleRateKhz > 0)
        rateText = {khzText(context.sessionSampleRateKhz)};
    else
        rateText = {khzText(*rate / 1000)};
    FactText depthText;
    if (!silent && rate) {
        if (convert && !context.sessionBitDepth.isEmpty())
            depthText = {context.sessionBitDepth + QStringLiteral(" bit")};
        else
            depthText = {bitDepthText(track)};
    }
    // Amber marks a conversion whose target is unknown. The session gave no rate or no depth, so
    // the text above fell back to the file's own value; each half is judged separately.
    if (convert && rate && !silent) {
        if (context.sessionSampleRateKhz <= 0)
            rateText.tone = FactText::Tone::amber;
        if (context.sessionBitDepth.isEmpty())
            depthText.tone = FactText::Tone::amber;
    }
    return {rateText, depthText};
}

} // namespace velto
