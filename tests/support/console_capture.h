#pragma once

#include "core/logging/print_route.h"

#include <QStringList>

namespace velto::test {

// Collects the printed log lines (without their stamps) while it lives.
class ConsoleCapture {
public:
    ConsoleCapture()
    {
        setConsoleSink([this](const QString &line) { m_lines.append(line); });
    }
    ~ConsoleCapture() { resetConsoleSink(); }
    ConsoleCapture(const ConsoleCapture &) = delete;
    ConsoleCapture &operator=(const ConsoleCapture &) = delete;

    const QStringList &lines() const { return m_lines; }
    bool contains(const QString &line) const { return m_lines.contains(line); }
    // A line that holds the text anywhere.
    bool anyContains(const QString &part) const
    {
        for (const QString &line : m_lines)
            if (line.contains(part))
                return true;
        return false;
    }
    bool isEmpty() const { return m_lines.isEmpty(); }
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};

} // namespace velto::test
