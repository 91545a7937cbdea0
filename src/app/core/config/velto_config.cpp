/*
 * Keeps the values parsed from the .env text in one table for the whole process and hands them out
 * by key. load reads the file and passes its text on to loadFromText, which fills the table; the
 * named getters go through require, which refuses a value that is absent or empty. One of the two
 * loading calls therefore has to run before the first getter.
 */
#include "core/config/velto_config.h"

#include "core/config/dot_env.h"
#include "core/utils/errors.h"

#include <QFile>

namespace velto {

namespace {
struct Loaded {
    bool loaded = false;
    QMap<QString, QString> values;
};
Loaded &loaded()
{
    static Loaded l;
    return l;
}
} // namespace

void VeltoConfig::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VeltoError(QStringLiteral("The configuration asset .env could not be read from %1: %2")
                             .arg(path, file.errorString()));
    const QString text = QString::fromUtf8(file.readAll());
    // A file of blanks alone counts as empty. The throw comes before loadFromText, so values from
    // an earlier load stay in place.
    if (text.trimmed().isEmpty())
        throw VeltoError(QStringLiteral("The configuration asset .env at %1 is empty").arg(path));
    loadFromText(text);
}

void VeltoConfig::loadFromText(const QString &text)
{
    loaded().values = parseDotEnv(text);
    loaded().loaded = true;
}

bool VeltoConfig::isLoaded() { return loaded().loaded; }

void VeltoConfig::reset() { loaded() = {}; }

QString VeltoConfig::missingKeyMessage(const QString &key)
{
    return QStringLiteral("Missing required environment key \"") + key +
           QStringLiteral("\". Ensure the .env asset is present and ") + kLoadStepName +
           QStringLiteral(" ran before access.");
}

QString VeltoConfig::require(const QString &key)
{
    // value() gives an empty string for an unknown key, so a missing key, an empty value and a
    // table not yet loaded all end in the same StateError.
    const QString value = loaded().values.value(key);
    if (value.isEmpty())
        throw StateError(missingKeyMessage(key));
    return value;
}

QString VeltoConfig::supabaseUrl() { return require(QStringLiteral("SUPABASE_URL")); }
QString VeltoConfig::supabaseAnonKey() { return require(QStringLiteral("SUPABASE_ANON_KEY")); }
QString VeltoConfig::postHogHost() { return require(QStringLiteral("POSTHOG_HOST")); }
QString VeltoConfig::postHogApiKey() { return require(QStringLiteral("POSTHOG_API_KEY")); }

} // namespace velto
