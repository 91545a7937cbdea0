#pragma once

// Points the program's network library at a file that is not there for the
// life of the object, as on an install that lacks it; the search for the
// library is given back at the end, so later requests of the process find it
// again.

#include "core/utils/program_library.h"
#include "platform/network.h"

#include <QString>

namespace velto::test {

class MissingNetLibrary {
public:
    static inline const QString kPath = QStringLiteral("/nonexistent/libVeltoNet.so");

    MissingNetLibrary() { setProgramLibraryPath(QString::fromLatin1(kNetLibrary), kPath); }
    ~MissingNetLibrary() { setProgramLibraryPath(QString::fromLatin1(kNetLibrary), {}); }
    MissingNetLibrary(const MissingNetLibrary &) = delete;
    MissingNetLibrary &operator=(const MissingNetLibrary &) = delete;
};

} // namespace velto::test
