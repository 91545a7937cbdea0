#pragma once

#include "core/utils/errors.h"

namespace velto {

// A failed backend call: the service's message, its HTTP status (0 when no
// answer came) and its error code when it gave one.
class BackendError : public VeltoError {
public:
    BackendError(const QString &message, int status = 0, QString code = {})
        : VeltoError(message), m_status(status), m_code(std::move(code)) {}
    int status() const { return m_status; }
    const QString &code() const { return m_code; }

private:
    int m_status;
    QString m_code;
};

// A failure of the authentication service (bad credentials, an expired or
// unknown token, no session).
class BackendAuthError : public BackendError {
public:
    using BackendError::BackendError;
};

} // namespace velto
