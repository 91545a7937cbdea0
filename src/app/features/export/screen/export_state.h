#pragma once

#include <QString>
#include <cstddef>

namespace velto {

// How the bounce of one print is going: idle, preparing, ready (bounced) or
// failure with the text of what went wrong. A value: two states are equal
// when they are the same case, two failures only when their messages are
// equal as well.
class ExportState {
public:
    enum class Kind { idle, preparing, ready, failure };

    // The payload-free cases are shared constants.
    static const ExportState &idle();
    static const ExportState &preparing();
    static const ExportState &ready();
    static ExportState failure(QString message);

    Kind kind() const { return m_kind; }
    bool isFailure() const { return m_kind == Kind::failure; }
    // The failure's text; empty for the other cases.
    const QString &message() const { return m_message; }

    // "ExportState.idle()", ..., "ExportState.failure(message: <message>)".
    QString toString() const;

    bool operator==(const ExportState &other) const
    {
        return m_kind == other.m_kind && (m_kind != Kind::failure || m_message == other.m_message);
    }

private:
    explicit ExportState(Kind kind, QString message = {}) : m_kind(kind), m_message(std::move(message)) {}

    Kind m_kind = Kind::idle;
    QString m_message;
};

// The case's hash, combined with the message for a failure.
size_t qHash(const ExportState &state, size_t seed = 0);

} // namespace velto
