/*
 * Turns typed settings into JSON values and back, and keeps them in memory with a file behind
 * them. The typed getters all go through value(), which reads only memory; the file is read once,
 * by load() in the constructor. Each change builds a full copy of the values and hands it to
 * commit(), which swaps it in, saves, and swaps the old values back if save() throws. Memory and
 * file therefore move together, and a failed change reaches the caller as PreferenceWriteError.
 */
#include "platform/preference_store.h"

#include "core/logging/log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <utility>

namespace velto {

// The getters read values as every JSON reader of the program does
// (json::asFlag, asInteger, ...).
std::optional<bool> PreferenceStore::getBool(const QString &key) const
{
    const auto v = value(key);
    return v ? json::asFlag(*v) : std::nullopt;
}

std::optional<qint64> PreferenceStore::getInt(const QString &key) const
{
    const auto v = value(key);
    return v ? json::asInteger(*v) : std::nullopt;
}

std::optional<double> PreferenceStore::getDouble(const QString &key) const
{
    const auto v = value(key);
    return v ? json::asNumber(*v) : std::nullopt;
}

std::optional<QString> PreferenceStore::getString(const QString &key) const
{
    const auto v = value(key);
    return v ? json::asText(*v) : std::nullopt;
}

std::optional<QStringList> PreferenceStore::getStringList(const QString &key) const
{
    const auto v = value(key);
    if (!v || !v->is_array())
        return std::nullopt;
    QStringList out;
    // One element that is not text rejects the whole list, so a caller never gets a shortened one.
    // An empty array still gives an empty list, not nullopt.
    for (const auto &e : *v) {
        auto text = json::asText(e);
        if (!text)
            return std::nullopt;
        out.append(std::move(*text));
    }
    return out;
}

void PreferenceStore::setStringList(const QString &key, const QStringList &v)
{
    Json arr = Json::array();
    for (const auto &s : v)
        arr.push_back(s.toStdString());
    setValue(key, arr);
}

// Only PreferenceWriteError is absorbed; any other exception from the callback passes through to
// the caller.
bool writeOrLog(const std::function<void()> &write)
{
    try {
        write();
        return true;
    } catch (const PreferenceWriteError &) {
        // The store has logged the file and the reason.
        return false;
    }
}

JsonFilePreferenceStore::JsonFilePreferenceStore(QString path) : m_path(std::move(path)) { load(); }

QString JsonFilePreferenceStore::defaultPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = qEnvironmentVariable("HOME") + QStringLiteral("/.config");
    return base + QStringLiteral("/Velto/preferences.json");
}

void JsonFilePreferenceStore::load()
{
    QFile file(m_path);
    if (!file.exists())
        return;
    // Checked before readAll(), so an oversized file is never loaded into memory. A file of
    // exactly 8388608 bytes is still accepted.
    if (file.size() > kMaxFileBytes) {
        setAside(QStringLiteral("is larger than %1 bytes").arg(kMaxFileBytes));
        return;
    }
    // Unlike bad content, a file that cannot be opened keeps its name and place.
    if (!file.open(QIODevice::ReadOnly)) {
        logDebug(QStringLiteral("Preferences could not be read from %1: %2")
                     .arg(m_path, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    auto parsed = json::tryParse(bytes);
    if (parsed && parsed->is_object()) {
        m_values = std::move(*parsed);
        return;
    }
    setAside(QStringLiteral("was not a JSON object within the limits"));
}

QString JsonFilePreferenceStore::setAside(const QString &reason)
{
    // Every unreadable version is kept for inspection: a later one never
    // replaces an earlier copy.
    const QString stem = m_path + QStringLiteral(".corrupt-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    // Two files set aside in the same second share a stem: the second gets "-2", the third "-3".
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + u'-' + QString::number(n);
    if (QFile::rename(m_path, aside)) {
        logDebug(QStringLiteral("Preferences file %1 %2; set aside as %3").arg(m_path, reason, aside));
        return aside;
    }
    logDebug(QStringLiteral("Preferences file %1 %2 and could not be set aside; starting empty")
                 .arg(m_path, reason));
    return QString();
}

void JsonFilePreferenceStore::save()
{
    const QString folder = QFileInfo(m_path).absolutePath();
    QString problem;
    if (!QDir().mkpath(folder)) {
        problem = QStringLiteral("the folder %1 could not be made").arg(folder);
    } else {
        // QSaveFile writes to a temporary file and replaces the target only in commit(), so a
        // failure before that leaves the previous file intact.
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            problem = file.errorString();
        else if (file.write(json::dumpBytes(m_values, 2)) < 0 || !file.commit())
            problem = file.errorString();
    }
    if (problem.isEmpty())
        return;
    const QString message = QStringLiteral("Settings could not be saved to %1: %2").arg(m_path, problem);
    logDebug(message, LogLevel::error);
    throw PreferenceWriteError(message);
}

void JsonFilePreferenceStore::commit(Json next)
{
    // The swap comes first because save() writes m_values; the old values are held in case they
    // must return.
    Json kept = std::exchange(m_values, std::move(next));
    try {
        save();
    } catch (const PreferenceWriteError &) {
        m_values = std::move(kept);
        throw;
    }
}

std::optional<Json> JsonFilePreferenceStore::value(const QString &key) const
{
    auto it = m_values.find(key.toStdString());
    if (it == m_values.end())
        return std::nullopt;
    return *it;
}

void JsonFilePreferenceStore::setValue(const QString &key, const Json &value)
{
    // The change is made on a copy, since commit() needs the current values untouched for its
    // rollback.
    Json next = m_values;
    next[key.toStdString()] = value;
    commit(std::move(next));
}

void JsonFilePreferenceStore::remove(const QString &key)
{
    // Removing a missing key writes nothing, so it cannot throw PreferenceWriteError.
    if (!m_values.contains(key.toStdString()))
        return;
    Json next = m_values;
    next.erase(key.toStdString());
    commit(std::move(next));
}

void JsonFilePreferenceStore::clear()
{
    // The file is not deleted: it is rewritten as an empty object, even when the store was already
    // empty.
    commit(Json::object());
}

QStringList JsonFilePreferenceStore::keys() const
{
    QStringList out;
    for (auto it = m_values.begin(); it != m_values.end(); ++it)
        out.append(QString::fromStdString(it.key()));
    return out;
}

} // namespace velto
