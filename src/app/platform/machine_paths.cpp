/*
 * Places an absolute path under another root: with "/tmp/m", "/Applications" becomes
 * "/tmp/m/Applications"; an empty or "/" root changes nothing.
 */
#include "platform/machine_paths.h"

#include <QDir>

namespace velto {

QString MachinePaths::rooted(const QString &absolutePath) const
{
    if (fileSystemRoot.isEmpty() || fileSystemRoot == QStringLiteral("/"))
        return absolutePath;
    return QDir::cleanPath(fileSystemRoot + u'/' + absolutePath);
}

} // namespace velto
