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
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        bool valid = !key.isEmpty();
        for (QChar c : key)
            valid = valid && isKeyChar(c);
        if (!valid)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
            value = unescapeDouble(value.mid(1, value.size() - 2));
        } else if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\'')) {
            value = value.mid(1, value.size() - 2);
        } else {
            const int hash = value.indexOf(QStringLiteral(" #"));
            if (hash >= 0)
                value = value.left(hash).trimmed();
        }
        out.insert(key, value);
    }
    return out;
}

} // namespace velto
