/*
 * Holds one process-wide version string, which initAppVersion fills and appVersion hands out by
 * reference, and compares dotted versions position by position as numbers, so 0.10.0 ranks above
 * 0.9.0.
 */
#include "core/config/app_version.h"

#include <QCoreApplication>
#include <QStringList>

namespace velto {

namespace {
QString &version()
{
    static QString v;
    return v;
}

QList<qint64> versionParts(const QString &text)
{
    QList<qint64> out;
    for (const QString &part : text.split(u'.')) {
        bool ok = false;
        const qint64 n = part.trimmed().toLongLong(&ok);
        out.append(ok ? n : 0);
    }
    return out;
}
} // namespace

const QString &appVersion() { return version(); }

void initAppVersion()
{
    QString v = QCoreApplication::applicationVersion();
    if (v.isEmpty())
        v = QStringLiteral(VELTO_VERSION);
    version() = v;
}

bool isRemoteVersionNewer(const QString &current, const QString &remote)
{
    // Current "1.2" against remote "1.2.1" compares a padded 0 with 1 in the third position and
    // returns true; "1.2" against "1.2.0" finds no difference and returns false.
    const QList<qint64> a = versionParts(current);
    const QList<qint64> b = versionParts(remote);
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y;
    }
    return false;
}

} // namespace velto
