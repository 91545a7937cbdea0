#include "core/utils/program_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

#include <dlfcn.h>
#include <memory>
#include <mutex>

namespace velto {

namespace {

std::mutex &libraryMutex()
{
    static std::mutex m;
    return m;
}

// Chosen files by library name (tests); guarded by libraryMutex().
QHash<QString, QString> &chosenPaths()
{
    static QHash<QString, QString> paths;
    return paths;
}

// The file each library was loaded from when the search found it; guarded
// by libraryMutex(). A library once loaded is not looked for again.
QHash<QString, QString> &foundPaths()
{
    static QHash<QString, QString> paths;
    return paths;
}

// Loaded libraries by file; never unloaded, since a loaded transport keeps
// threads of its own running until the process ends. The table lives as long
// as the process too (it is never destroyed), so its libraries stay reachable
// to the end and no exit-time destructor runs after Qt's own have.
QHash<QString, QLibrary *> &loadedLibraries()
{
    static auto *libraries = new QHash<QString, QLibrary *>;
    return *libraries;
}

// The folder of the shared object this function is compiled into (the App
// library).
QString appLibraryFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&appLibraryFolder), &info) == 0 || !info.dli_fname)
        return {};
    const QFileInfo file(QString::fromLocal8Bit(info.dli_fname));
    return file.isAbsolute() ? file.absolutePath() : QString();
}

} // namespace

QString programLibraryFileName(const QString &name)
{
#ifdef Q_OS_MACOS
    return QStringLiteral("lib") + name + QStringLiteral(".dylib");
#else
    return QStringLiteral("lib") + name + QStringLiteral(".so");
#endif
}

QStringList programLibraryFolders()
{
    QStringList folders;
    const auto add = [&folders](const QString &folder) {
        if (folder.isEmpty())
            return;
        const QString clean = QDir::cleanPath(folder);
        if (!folders.contains(clean))
            folders << clean;
    };
    add(appLibraryFolder());
    if (QCoreApplication::instance()) {
        const QString programFolder = QCoreApplication::applicationDirPath();
        add(programFolder);
        add(programFolder + QStringLiteral("/../lib"));
    }
    return folders;
}

void setProgramLibraryPath(const QString &name, const QString &path)
{
    std::lock_guard lock(libraryMutex());
    if (path.isEmpty())
        chosenPaths().remove(name);
    else
        chosenPaths().insert(name, path);
}

QFunctionPointer resolveProgramLibrary(const QString &name, const char *symbol)
{
    std::lock_guard lock(libraryMutex());
    const QString fileName = programLibraryFileName(name);
    QString path = chosenPaths().value(name);
    if (path.isEmpty())
        path = foundPaths().value(name);
    if (path.isEmpty()) {
        const QStringList folders = programLibraryFolders();
        for (const QString &folder : folders) {
            const QString candidate = folder + u'/' + fileName;
            if (QFileInfo(candidate).isFile()) {
                path = candidate;
                break;
            }
        }
        if (path.isEmpty())
            throw LibraryLoadError(QStringLiteral("The library %1 was not found (looked in: %2)")
                                       .arg(fileName, folders.join(QStringLiteral(", "))));
    } else if (!loadedLibraries().contains(path) && !QFileInfo(path).isFile()) {
        throw LibraryLoadError(QStringLiteral("The library %1 was not found").arg(path));
    }

    QLibrary *library = loadedLibraries().value(path);
    if (!library) {
        auto loading = std::make_unique<QLibrary>(path);
        loading->setLoadHints(QLibrary::PreventUnloadHint);
        if (!loading->load())
            throw LibraryLoadError(QStringLiteral("The library %1 could not be loaded: %2")
                                       .arg(path, loading->errorString()));
        library = loading.release();
        loadedLibraries().insert(path, library);
        if (!chosenPaths().contains(name))
            foundPaths().insert(name, path);
    }
    const QFunctionPointer entry = library->resolve(symbol);
    if (!entry)
        throw LibraryLoadError(QStringLiteral("The library %1 has no entry %2")
                                   .arg(path, QString::fromLatin1(symbol)));
    return entry;
}

} // namespace velto
