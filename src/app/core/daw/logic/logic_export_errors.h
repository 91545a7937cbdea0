#pragma once

#include "core/utils/errors.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace velto {

// The user text for an error detail of the local server's Logic helper:
// a known case's explanation, or a generic one, always followed by the raw
// detail in brackets.
QString logicErrorText(const QString &detail);

// A preparation step of a Logic print failed. Its message is "Logic export
// stopped: " followed by the user text of the server's detail.
class LogicPrepareException : public VeltoError {
public:
    explicit LogicPrepareException(const QString &detail);
    const QString &detail() const noexcept { return m_detail; }

private:
    QString m_detail;
};

// Mixer strip buttons could not be set for some tracks. `action` is the
// verb shown ("solo", "un-mute", "clear solo on", "find").
class LogicStripActionException : public VeltoError {
public:
    LogicStripActionException(const QString &action, const QStringList &failedTracks,
                              const std::optional<QString> &detail = std::nullopt);
    const QString &action() const noexcept { return m_action; }
    const QStringList &failedTracks() const noexcept { return m_failedTracks; }
    const std::optional<QString> &detail() const noexcept { return m_detail; }

private:
    QString m_action;
    QStringList m_failedTracks;
    std::optional<QString> m_detail;
};

} // namespace velto
