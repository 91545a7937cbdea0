#pragma once

// Libraries of the program that are opened on first use instead of being
// linked: what the first screen does not need (the Pro Tools transport with
// gRPC, the media player with Qt Multimedia) stays out of the start.
//
// A library NAME is the file libNAME.so (libNAME.dylib on a Mac), looked
// for next to the App library, next to the program, and in the program's
// ../lib, in that order. Once loaded it stays loaded for the process, and
// later asks take it without looking at the disk again; a library that could
// not be opened is looked for again on each ask.

#include "core/utils/errors.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace velto {

// A program library that is missing, cannot be loaded or lacks its entry.
// The message names the library, where it was looked for and why it failed.
class LibraryLoadError : public VeltoError {
public:
    using VeltoError::VeltoError;
};

// "libNAME.so" (or ".dylib").
QString programLibraryFileName(const QString &name);

// The folders looked in, in order, without duplicates.
QStringList programLibraryFolders();

// Points a library at a file of the caller's choice (tests, a packaged
// layout of its own); an empty path gives the search back.
void setProgramLibraryPath(const QString &name, const QString &path);

// Loads the library and returns the address of its function `symbol`.
// Throws LibraryLoadError when the file is not there, cannot be loaded, or
// has no such function.
QFunctionPointer resolveProgramLibrary(const QString &name, const char *symbol);

// Makes an object through the library's entry `entryName` (of type Entry,
// called with `interfaceVersion` and `args`; it returns null when the
// library was built for another version of the interface). The object, or
// null with the reason in `problem`: the library cannot be opened, lacks the
// entry, or belongs to another version of the program.
template <typename Object, typename Entry, typename... Args>
Object *makeFromProgramLibrary(const QString &name, const char *entryName, int interfaceVersion, QString &problem,
                               Args... args)
{
    try {
        const auto entry = reinterpret_cast<Entry>(resolveProgramLibrary(name, entryName));
        if (Object *made = entry(interfaceVersion, args...))
            return made;
        problem = QStringLiteral("the library %1 belongs to another version of Velto").arg(programLibraryFileName(name));
    } catch (const LibraryLoadError &e) {
        problem = e.message();
    }
    return nullptr;
}

} // namespace velto
