#pragma once

// The channel layout and grouping of a print.

#include "core/models/enum_names.h"
#include "core/utils/json.h"

namespace velto {

enum class Channel { mono, stereo };

template <>
struct EnumNames<Channel> {
    static constexpr const char *type = "Channel";
    static constexpr std::array<const char *, 2> names{"mono", "stereo"};
};

class FormatModel {
public:
    FormatModel(Channel channel = Channel::stereo, bool individualTracks = false)
        : channel(channel), individualTracks(individualTracks) {}

    Channel channel = Channel::stereo;
    bool individualTracks = false; // one file per track instead of one grouped file

    // Keys "channel" (value name), "individualTracks".
    Json toJson() const;
    // "channel" must name a value: a missing or unknown channel fails with
    // a StateError ("No element"); a missing "individualTracks" is false.
    static FormatModel fromJson(const Json &j);

    FormatModel copyWith() const { return *this; }

    bool operator==(const FormatModel &) const = default;
};

} // namespace velto
