#pragma once

#include <QString>

namespace velto {

// The application's short version ("0.1.0"); empty until initAppVersion ran.
const QString &appVersion();

// Reads the version the application states (QCoreApplication's
// applicationVersion, else the version the program was built as).
void initAppVersion();

// True when the dotted remote version is greater than the current one;
// unreadable parts count as 0, missing positions too.
bool isRemoteVersionNewer(const QString &current, const QString &remote);

} // namespace velto
