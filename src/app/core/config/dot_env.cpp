/*
 * Turns dotenv text into a map in one pass over its lines. parseDotEnv splits off and checks the
 * key, readValue tells quoted from unquoted values, and unescapeDouble resolves backslashes for
 * double quotes alone. A line without a usable key is dropped silently, and a key given twice
 * keeps its last value.
 */
#include "core/config/dot_env.h"

#include <QStringList>

namespace velto {

namespace {

bool isKeyChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'-'; }

QString unescapeDouble(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'\\' && i + 1 < s.size()) {
            // Consumes the character after the backslash as well, so the second of two backslashes
            // can't begin another escape. A single backslash at the very end fails the size test
            // and is kept.
            const QChar n = s[++i];
            if (n == u'n')
                out.append(u'\n');
            else if (n == u't')
                out.append(u'\t');
            else if (n == u'r')
                out.append(u'\r');
            else
                out.append(n);
        } else {
            out.append(c);
        }
    }
    return out;
}

// The value of a line, from the text after "=" with blanks trimmed.
QString readValue(const QString &raw)
{
    // "KEY= # comment": nothing before the comment.
    if (raw.startsWith(u'#'))
        return {};
    const QChar quote = raw.isEmpty() ? QChar() : raw[0];
    if (quote == u'"' || quote == u'\'') {
        // A quoted value followed by nothing or by a comment.
        for (int i = 1; i < raw.size(); ++i) {
            if (quote == u'"' && raw[i] == u'\\') {
                // Steps over the escaped character so that \" doesn't close the value; within
                // single quotes a backslash is ordinary text.
                ++i;
                continue;
            }
            if (raw[i] != quote)
                continue;
            const QString rest = raw.mid(i + 1).trimmed();
            if (rest.isEmpty() || rest.startsWith(u'#')) {
                const QString inner = raw.mid(1, i - 1);
                return quote == u'"' ? unescapeDouble(inner) : inner;
            }
            break;
        }
        // Quotes at both ends with a quote inside ('it's').
        if (raw.size() >= 2 && raw.endsWith(quote)) {
            const QString inner = raw.mid(1, raw.size() - 2);
            return quote == u'"' ? unescapeDouble(inner) : inner;
        }
    }
    // The blank before the hash is required: a#b stays whole, while "a #b" gives a.
    const int hash = raw.indexOf(QStringLiteral(" #"));
    return hash >= 0 ? raw.left(hash).trimmed() : raw;
}

} // namespace

QMap<QString, QString> parseDotEnv(const QString &text)
{
    QMap<QString, QString> out;
    const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(QStringLiteral("export ")))
            line = line.mid(7).trimmed();
        const int eq = line.indexOf(u'=');
        // Skips lines with no equals sign (-1) or nothing before it (0). Only the first one
        // splits, so A=b=c gives b=c.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        bool valid = !key.isEmpty();
        for (QChar c : key)
            valid = valid && isKeyChar(c);
        if (!valid)
            continue;
        out.insert(key, readValue(line.mid(eq + 1).trimmed()));
    }
    return out;
}

} // namespace velto
