/*
 * Opens the App library on the first request and looks up entries in it by name. The handle stays
 * in a static and is not closed here, so later calls go straight to the lookup. A failed load
 * leaves it null, and the next call tries again.
 */
#include "platform/app_library.h"

#include <QByteArray>

#include <dlfcn.h>

namespace velto {

namespace {
#ifdef __APPLE__
constexpr char kFileName[] = "libApp.dylib";
#else
constexpr char kFileName[] = "libApp.so";
#endif

// The App library's file: in this library's folder (lib/ once installed,
// src/app/ in the build tree).
QByteArray appLibraryPath()
{
    Dl_info self{};
    // Asks the loader which file holds this function: /opt/x/lib/libA.so gives the folder
    // /opt/x/lib/, its slash kept.
    if (::dladdr(reinterpret_cast<void *>(&appLibraryEntry), &self) && self.dli_fname) {
        QByteArray path(self.dli_fname);
        const qsizetype slash = path.lastIndexOf('/');
        if (slash >= 0)
            return path.left(slash + 1) + kFileName;
    }
    // Without a folder, dlopen looks for the bare name on its own search path.
    return kFileName;
}
} // namespace

void *appLibraryEntry(const char *name, QString &problem)
{
    static void *library = nullptr;
    if (!library) {
        const QByteArray path = appLibraryPath();
        library = ::dlopen(path.constData(), RTLD_LAZY | RTLD_LOCAL);
        if (!library) {
            // dlerror clears its message when read, so it is read once and kept.
            const char *why = ::dlerror();
            problem = QStringLiteral("Velto could not load %1: %2")
                          .arg(QString::fromLocal8Bit(path), QString::fromLocal8Bit(why ? why : "unknown error"));
            return nullptr;
        }
    }
    void *entry = ::dlsym(library, name);
    if (!entry)
        problem = QStringLiteral("Velto's App library lacks its entry %1").arg(QString::fromLatin1(name));
    return entry;
}

} // namespace velto
