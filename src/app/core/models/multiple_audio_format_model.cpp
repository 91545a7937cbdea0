/*
 * Holds the settings of one output format, announces changes to them and converts them to and from
 * JSON. The toggles and setters hand their field and m_changes to assignAndNotify, so storing and
 * notifying happen in one step. Reading constructs a new object first and then sets the remaining
 * flags directly, without going through the toggles.
 */
#include "core/models/multiple_audio_format_model.h"

#include "core/models/record_json.h"

namespace velto {

// Five flags are not part of Init and keep their initial values: the audio tail is on, the other
// four are off.
MultipleAudioFormatModel::MultipleAudioFormatModel(Init init)
    : audioFormat(init.audioFormat),
      includeMp3(init.includeMp3),
      normalize(init.normalize),
      fileFormat(init.fileFormat),
      mp3Quality(init.mp3Quality),
      bitDepth(init.bitDepth),
      sampleRate(init.sampleRate),
      routeOutput(std::move(init.routeOutput))
{
}

void MultipleAudioFormatModel::toggleIncludeAutomations()
{
    // The argument is worked out before the call, so the opposite of the current flag is what gets
    // stored.
    assignAndNotify(includeAutomations, !includeAutomations, m_changes);
}

void MultipleAudioFormatModel::toggleBounceSecondCycleLogic()
{
    assignAndNotify(bounceSecondCyclePass, !bounceSecondCyclePass, m_changes);
}

void MultipleAudioFormatModel::toggleBypassPlugins()
{
    assignAndNotify(bypassEffects, !bypassEffects, m_changes);
}

void MultipleAudioFormatModel::toggleAddToProject()
{
    assignAndNotify(addToProject, !addToProject, m_changes);
}

void MultipleAudioFormatModel::toggleIncludeTailLogic()
{
    assignAndNotify(includeAudioTail, !includeAudioTail, m_changes);
}

void MultipleAudioFormatModel::setSampleRate(int hz)
{
    // The value is stored as given, in hertz, so a caller passes 48000 rather than 48.
    assignAndNotify(sampleRate, hz, m_changes);
}

void MultipleAudioFormatModel::setBitDepth(int bits)
{
    assignAndNotify(bitDepth, bits, m_changes);
}

void MultipleAudioFormatModel::setAudioFormat(AudioFormat value)
{
    assignAndNotify(audioFormat, value, m_changes);
}

void MultipleAudioFormatModel::setMp3Quality(MP3Quality value)
{
    assignAndNotify(mp3Quality, value, m_changes);
}

void MultipleAudioFormatModel::setNormalize(Normalize value)
{
    assignAndNotify(normalize, value, m_changes);
}

Json MultipleAudioFormatModel::toJson() const
{
    Json j = Json::object();
    // Enumerations are written by name, so the JSON does not depend on the order of the
    // enumerators.
    j["audioFormat"] = enumName(audioFormat);
    j["includeMp3"] = includeMp3;
    j["includeAudioTail"] = includeAudioTail;
    j["addToProject"] = addToProject;
    j["includeAutomations"] = includeAutomations;
    j["bypassEffects"] = bypassEffects;
    j["normalize"] = enumName(normalize);
    j["fileFormat"] = enumName(fileFormat);
    j["mp3Quality"] = enumName(mp3Quality);
    j["bitDepth"] = bitDepth;
    j["sampleRate"] = sampleRate;
    j["routeOutput"] = optionalRouteToJson(routeOutput);
    j["bounceSecondCyclePass"] = bounceSecondCyclePass;
    return j;
}

MultipleAudioFormatModel MultipleAudioFormatModel::fromJson(const Json &j)
{
    field::object(j, "MultipleAudioFormatModel");
    // Designated initialisers must follow the order in which Init declares its members. The
    // fallbacks repeat the defaults of Init, so an empty object gives the same format as a
    // default-constructed one: wav, 24 bits, 44100 Hz.
    MultipleAudioFormatModel f({.audioFormat = enumField(j, "audioFormat", AudioFormat::wav),
                                .bitDepth = field::int32(j, "bitDepth", 24),
                                .fileFormat = enumField(j, "fileFormat", FileFormat::interleaved),
                                .includeMp3 = field::flag(j, "includeMp3", false),
                                .mp3Quality = enumField(j, "mp3Quality", MP3Quality::high),
                                .normalize = enumField(j, "normalize", Normalize::off),
                                .routeOutput = optionalRouteFromJson(j, "routeOutput"),
                                .sampleRate = field::int32(j, "sampleRate", 44100)});
    // The audio tail is the one flag whose fallback is true, matching its initial value.
    f.includeAudioTail = field::flag(j, "includeAudioTail", true);
    f.addToProject = field::flag(j, "addToProject", false);
    f.includeAutomations = field::flag(j, "includeAutomations", false);
    f.bypassEffects = field::flag(j, "bypassEffects", false);
    f.bounceSecondCyclePass = field::flag(j, "bounceSecondCyclePass", false);
    return f;
}

Json audioFormatsToJson(const AudioFormatModels &formats)
{
    Json out = Json::array();
    for (const auto &f : formats)
        out.push_back(f.toJson());
    return out;
}

AudioFormatModels audioFormatsFromJson(const Json &list)
{
    AudioFormatModels out;
    // An entry that throws abandons the whole list; no shorter list is returned.
    for (const auto &f : field::listValue(list, "multipleAudioFormats"))
        out.push_back(MultipleAudioFormatModel::fromJson(f));
    return out;
}

} // namespace velto
