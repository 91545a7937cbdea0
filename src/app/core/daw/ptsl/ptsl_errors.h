#pragma once

#include "core/utils/errors.h"

namespace velto {

// Pro Tools refused a command: the message is the error JSON it sent back
// (for Import prefixed "Import failed: "), or the text of a reply that could
// not be read.
class PtslError : public VeltoError {
public:
    using VeltoError::VeltoError;
};

// The call itself failed (nothing listening, connection broken, channel
// closed): the transport's status, passed on as it came.
class PtslTransportError : public VeltoError {
public:
    PtslTransportError(int statusCode, const QString &message)
        : VeltoError(message), m_statusCode(statusCode) {}
    int statusCode() const noexcept { return m_statusCode; }

private:
    int m_statusCode;
};

// The transport library could not be opened (missing, not loadable, of
// another version): no call can be made. The message says which file and
// why; it counts as an unavailable transport.
class PtslLibraryError : public PtslTransportError {
public:
    explicit PtslLibraryError(const QString &message) : PtslTransportError(14, message) {}
};

// A command called with an argument it cannot work with.
class InvalidArgumentError : public VeltoError {
public:
    using VeltoError::VeltoError;
};

} // namespace velto
