#include "core/daw/ptsl/ptsl_transport.h"

#include "core/daw/ptsl/ptsl_errors.h"
#include "core/utils/program_library.h"

namespace velto {

namespace {
QString transportUnavailable(const QString &reason)
{
    return QStringLiteral("The connection to Pro Tools is unavailable: ") + reason;
}
} // namespace

std::unique_ptr<PtslTransport> openPtslTransport(const PtslTransport::Settings &settings)
{
    PtslTransportEntry entry = nullptr;
    try {
        entry = reinterpret_cast<PtslTransportEntry>(
            resolveProgramLibrary(QString::fromLatin1(kPtslTransportLibrary), kPtslTransportEntry));
    } catch (const LibraryLoadError &e) {
        throw PtslLibraryError(transportUnavailable(e.message()));
    }
    std::unique_ptr<PtslTransport> transport(entry(kPtslTransportInterface, &settings));
    if (!transport)
        throw PtslLibraryError(transportUnavailable(QStringLiteral("the library %1 belongs to another version of Velto")
                                               .arg(programLibraryFileName(QString::fromLatin1(kPtslTransportLibrary)))));
    return transport;
}

} // namespace velto
