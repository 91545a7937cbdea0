#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Resident memory of a process in kilobytes (VmRSS), 0 when unknown; by
// default of this one.
inline double residentKb(const QString &pid = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}
