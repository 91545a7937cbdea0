/*
 * Turns the export data into requests for single bounces: first the list of formats with their
 * file-name suffixes, then, for one format and channel, a JSON object of text constants. The list
 * keeps depths and rates as plain numbers, whether or not Pro Tools has a name for them; that is
 * settled only when the settings are built, where an unnamed value loses its key. The file
 * extension is read back from the finished settings rather than from the format, so the two agree.
 * No state is kept between calls.
 */
#include "core/daw/pro_tools/bounce_formats.h"

#include "core/daw/pro_tools/bounce_completion.h"
#include "core/logging/log.h"
#include "core/models/enum_names.h"

namespace velto {

namespace {

const QString kStartupVolume = QStringLiteral("/Volumes/Macintosh HD");

// Null marks a depth without a name. There is no fallback value, so that bounceSettings can leave
// the key out; test the result before storing it.
const char *bitDepthName(int bits)
{
    switch (bits) {
    case 16: return "Bit16";
    case 24: return "Bit24";
    case 32: return "Bit32Float";
    default: return nullptr;
    }
}

const char *sampleRateName(int hz)
{
    switch (hz) {
    case 44100: return "SR_44100";
    case 48000: return "SR_48000";
    case 88200: return "SR_88200";
    case 96000: return "SR_96000";
    case 176400: return "SR_176400";
    case 192000: return "SR_192000";
    default: return nullptr;
    }
}

// Not null for any input, unlike the two tables above: wav and values outside the enum share the
// last return.
const char *fileTypeName(AudioFormat format)
{
    switch (format) {
    case AudioFormat::aiff: return "EM_AIFF";
    case AudioFormat::mp3: return "EM_MP3";
    case AudioFormat::wav: break;
    }
    return "EM_WAV";
}

// Fields are set by name because the struct declares suffix before mp3Quality, the reverse of the
// parameter order here.
BounceFormat formatOf(AudioFormat audioFormat, int bitDepth, int sampleRate, MP3Quality quality,
                      QString suffix)
{
    BounceFormat f;
    f.audioFormat = audioFormat;
    f.bitDepth = bitDepth;
    f.sampleRate = sampleRate;
    f.mp3Quality = quality;
    f.suffix = std::move(suffix);
    return f;
}

} // namespace

QString BounceFormat::describe() const
{
    return QStringLiteral("%1@%2Hz@%3bit").arg(enumName(audioFormat)).arg(sampleRate).arg(bitDepth);
}

QString bounceFormatSuffix(int sampleRate, int bitDepth)
{
    // A rate below 1000 Hz is written as it is, without "k".
    QString rate;
    // 96000 divides evenly and gives "96k"; 88200 does not, so 88.2 is printed with one decimal
    // and becomes "88-2k".
    if (sampleRate < 1000)
        rate = QString::number(sampleRate);
    else if (sampleRate % 1000 == 0)
        rate = QString::number(sampleRate / 1000) + u'k';
    else
        rate = QString::number(sampleRate / 1000.0, 'f', 1).replace(u'.', u'-') + u'k';
    return rate + u'@' + QString::number(bitDepth);
}

QList<BounceFormat> bounceFormats(const ExportDataModel &exportData)
{
    QList<BounceFormat> formats;
    const auto &extra = exportData.multipleAudioFormats;
    if (extra.empty()) {
        logDebug(QStringLiteral("DEBUG: Using single format (legacy behavior)"));
        formats.append(formatOf(exportData.audioFormat, exportData.bitDepth, exportData.sampleRate,
                                exportData.mp3Quality, QString()));
    } else {
        for (size_t i = 0; i < extra.size(); ++i) {
            const auto &e = extra[i];
            QString suffix;
            // With extras of 48000/24 and 96000/24 the suffixes are "" and "96k@24"; with
            // usePrefixSampleRate set they are "48k@24" and "96k@24".
            if (i == 0 && !exportData.usePrefixSampleRate)
                logDebug(QStringLiteral("DEBUG: Primary format (no sample-rate prefix)"));
            else
                suffix = bounceFormatSuffix(e.sampleRate, e.bitDepth);
            formats.append(formatOf(e.audioFormat, e.bitDepth, e.sampleRate, e.mp3Quality, suffix));
        }
    }
    for (const auto &f : formats)
        logDebug(QStringLiteral("DEBUG: Format - %1, suffix: \"%2\"").arg(f.describe(), f.suffix));
    return formats;
}

Json mp3EncodingOptionsForQuality(MP3Quality quality)
{
    // The starting values are those for high. Medium lowers the bit rate only and keeps the
    // highest quality level; low changes both.
    const char *bitRate = "MP3EOCBRate_320kbps";
    const char *level = "MP3EOQuality_Highest";
    if (quality == MP3Quality::medium) {
        bitRate = "MP3EOCBRate_192kbps";
    } else if (quality == MP3Quality::low) {
        bitRate = "MP3EOCBRate_128kbps";
        level = "MP3EOQuality_Low";
    }
    Json options;
    options["bit_rate"] = bitRate;
    options["quality"] = level;
    return Json{{"encoding_options_mp3", options}};
}

QString bounceDirectoryForProTools(const QString &directory)
{
    // The bare volume has no path left after the cut; bounceSettings still ends the folder with a
    // slash.
    if (directory == kStartupVolume)
        return QString();
    // The slash in the test limits the match to a whole path component. It stays in the result:
    // "/Volumes/Macintosh HD/Music" is cut after 21 characters and gives "/Music".
    if (directory.startsWith(kStartupVolume + u'/'))
        return directory.mid(kStartupVolume.size());
    return directory;
}

Json bounceSettings(const ExportDataModel &exportData, const BounceFormat &format, Channel channel,
                    const QString &fileName)
{
    const auto &location = exportData.location;
    const bool sessionFolder = location && location->isSessionFolder;
    Json s;
    s["file_destination"] = sessionFolder ? "EM_FD_SessionFolder" : "EM_FD_Directory";
    if (location && !location->isSessionFolder) {
        // One "/" at the end, however the folder was chosen.
        const QString folder = folderPath(bounceDirectoryForProTools(location->customDirectory));
        s["location_directory"] = folder.endsWith(u'/') ? folder : folder + u'/';
    }
    s["import_after_bounce"] = "TB_False";
    if (const char *depth = bitDepthName(format.bitDepth))
        s["bit_depth"] = depth;
    s["audio_format"] = fileTypeName(format.audioFormat);
    if (format.audioFormat == AudioFormat::mp3)
        s["audio_encoding_options"] = mp3EncodingOptionsForQuality(format.mp3Quality);
    if (const char *rate = sampleRateName(format.sampleRate))
        s["sample_rate"] = rate;
    s["export_format"] = channel == Channel::stereo ? "EM_Interleaved" : "EF_Mono";
    s["name"] = fileName;
    return s;
}

QString bounceFileExtension(const Json &settings)
{
    // Every type other than the two tested gives ".wav", in line with the fallback of
    // fileTypeName.
    const QString type = json::stringOr(settings, "audio_format");
    if (type == u"EM_AIFF")
        return QStringLiteral(".aiff");
    if (type == u"EM_MP3")
        return QStringLiteral(".mp3");
    return QStringLiteral(".wav");
}

} // namespace velto
