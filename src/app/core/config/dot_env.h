#pragma once

#include <QMap>
#include <QString>

namespace velto {

// Reads dotenv text: KEY=VALUE a line; blank lines and "#" comments are
// skipped; an optional leading "export"; values may be quoted with ' or "
// (double quotes understand \n, \t, \" and \\) and may be followed by a
// "#" comment; an unquoted value ends at " #", so "KEY= # note" is empty.
QMap<QString, QString> parseDotEnv(const QString &text);

} // namespace velto
