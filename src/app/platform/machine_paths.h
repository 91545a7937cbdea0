#pragma once

#include <QString>

namespace velto {

// Where the program looks on this machine for the applications it detects
// and the tools it runs. The host makes one (the development stand-ins name
// a file-system root of their own); a test makes its own over temporary
// folders.
struct MachinePaths {
    // The folder that holds "Applications" for the DAW detection and Pro
    // Tools' bundle: "/" on a Mac.
    QString fileSystemRoot = QStringLiteral("/");
    // The folder whose application bundles' versions are read.
    QString applicationsFolder = QStringLiteral("/Applications");
    // The stereo-to-mono converter; empty: the one among the program's
    // resources.
    QString monoConverter;

    // fileSystemRoot joined with an absolute path such as
    // "/Applications/Logic Pro.app".
    QString rooted(const QString &absolutePath) const;
};

} // namespace velto
