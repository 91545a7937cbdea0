/*
 * Gathers printed lines in memory by putting its own sink in place on construction and resetting
 * the sink on destruction, so a test can query what was printed in between.
 */
#pragma once

#include "core/logging/print_route.h"

#include <QStringList>

#include <algorithm>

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
    // Matches a whole line: with "job done" captured, "done" is found only by hasLineContaining().
    bool contains(const QString &line) const { return m_lines.contains(line); }
    bool hasLineContaining(const QString &text) const
    {
        return std::any_of(m_lines.begin(), m_lines.end(), [&](const QString &l) { return l.contains(text); });
    }
    bool isEmpty() const { return m_lines.isEmpty(); }
    void clear() { m_lines.clear(); }

private:
    QStringList m_lines;
};

} // namespace velto::test
