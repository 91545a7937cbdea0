#pragma once

#include <QString>
#include <stdexcept>

namespace velto {

// Base of every failure the program throws. Carries a short message text
// that is shown or logged as it stands.
class VeltoError : public std::runtime_error {
public:
    explicit VeltoError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// A call made in a state that does not allow it (for example reading the
// configuration before it was loaded).
class StateError : public VeltoError {
public:
    using VeltoError::VeltoError;
};

// A wait that reached its limit.
class TimeoutError : public VeltoError {
public:
    using VeltoError::VeltoError;
};

// Text of any exception, for logs and dialogs.
inline QString errorText(const std::exception &e)
{
    if (auto *v = dynamic_cast<const VeltoError *>(&e))
        return v->message();
    return QString::fromUtf8(e.what());
}

} // namespace velto
