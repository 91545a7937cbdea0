#pragma once

// Enumerations of the export settings. The JSON form is the value name; a
// missing or unknown name reads as the default given beside each.

#include "core/models/enum_names.h"

namespace velto {

enum class AudioFormat { aiff, wav, mp3 };                   // default wav
enum class Method { online, offline, auto_ };                // default auto ("auto")
enum class Normalize { on, overload, off };                  // default off
enum class FileFormat { interleaved, multipleMono, mono };   // default interleaved
enum class MP3Quality { low, medium, high };                 // default high

template <>
struct EnumNames<AudioFormat> {
    static constexpr const char *type = "AudioFormat";
    static constexpr std::array<const char *, 3> names{"aiff", "wav", "mp3"};
};
template <>
struct EnumNames<Method> {
    static constexpr const char *type = "Method";
    static constexpr std::array<const char *, 3> names{"online", "offline", "auto"};
};
template <>
struct EnumNames<Normalize> {
    static constexpr const char *type = "Normalize";
    static constexpr std::array<const char *, 3> names{"on", "overload", "off"};
};
template <>
struct EnumNames<FileFormat> {
    static constexpr const char *type = "FileFormat";
    static constexpr std::array<const char *, 3> names{"interleaved", "multipleMono", "mono"};
};
template <>
struct EnumNames<MP3Quality> {
    static constexpr const char *type = "MP3Quality";
    static constexpr std::array<const char *, 3> names{"low", "medium", "high"};
};

} // namespace velto
