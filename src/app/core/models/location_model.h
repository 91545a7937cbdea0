#pragma once

// The output folder of the bounces.

#include "core/utils/json.h"

#include <QString>

namespace velto {

class LocationModel {
public:
    LocationModel(bool isSessionFolder = true, QString customDirectory = {})
        : isSessionFolder(isSessionFolder), customDirectory(std::move(customDirectory)) {}

    bool isSessionFolder = true; // the session's own bounce folder
    QString customDirectory;     // the chosen folder path

    // Keys "isSessionFolder", "customDirectory".
    Json toJson() const;
    // Missing values: true and empty text.
    static LocationModel fromJson(const Json &j);

    bool operator==(const LocationModel &) const = default;
};

} // namespace velto
