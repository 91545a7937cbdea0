/*
 * Opens the transport library's channel or throws a PtslLibraryError carrying the load problem, so
 * a caller never has to test for null.
 */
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
    // Read only when no transport came back; it becomes the tail of the error text.
    QString problem;
    std::unique_ptr<PtslTransport> transport(makeFromProgramLibrary<PtslTransport, PtslTransportEntry>(
        QString::fromLatin1(kPtslTransportLibrary), kPtslTransportEntry, kPtslTransportInterface, problem, &settings));
    if (!transport)
        throw PtslLibraryError(transportUnavailable(problem));
    return transport;
}

} // namespace velto
