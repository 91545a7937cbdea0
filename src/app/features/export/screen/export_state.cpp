/*
 * Supplies the shared constants, the text form and the hash of the state of one bounce. The three
 * cases without a message are function-local constants handed out by reference, while each failure
 * is a new object that owns its text.
 */
#include "features/export/screen/export_state.h"

#include <QHashFunctions>

namespace velto {

const ExportState &ExportState::idle()
{
    static const ExportState state(Kind::idle);
    return state;
}

const ExportState &ExportState::preparing()
{
    static const ExportState state(Kind::preparing);
    return state;
}

const ExportState &ExportState::ready()
{
    static const ExportState state(Kind::ready);
    return state;
}

ExportState ExportState::failure(QString message) { return ExportState(Kind::failure, std::move(message)); }

QString ExportState::toString() const
{
    switch (m_kind) {
    case Kind::idle:
        return QStringLiteral("ExportState.idle()");
    case Kind::preparing:
        return QStringLiteral("ExportState.preparing()");
    case Kind::ready:
        return QStringLiteral("ExportState.ready()");
    case Kind::failure:
        return QStringLiteral("ExportState.failure(message: ") + m_message + u')';
    }
    // Reached only if m_kind holds a value outside the four enumerators.
    return {};
}

size_t qHash(const ExportState &state, size_t seed)
{
    const size_t kind = ::qHash(static_cast<int>(state.kind()), seed);
    if (!state.isFailure())
        return kind;
    // Only a failure mixes in its message, matching operator==, which ignores the message
    // otherwise; equal states must hash alike.
    return qHashMulti(seed, static_cast<int>(state.kind()), state.message());
}

} // namespace velto
