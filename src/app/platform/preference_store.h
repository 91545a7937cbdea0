#pragma once

#include "core/utils/errors.h"
#include "core/utils/json.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace velto {

// A change the store could not write to its file. The store keeps what it
// held before the change, so that what it answers is what a later start of
// the program reads back; the message names the file and the reason.
class PreferenceWriteError : public VeltoError {
public:
    using VeltoError::VeltoError;
};

// The persistent key-value store of every setting. Values are JSON values;
// the typed getters give nullopt for a missing key, for a stored value of
// another type and for a number that does not fit (the caller then uses its
// default). A whole number written as 2.0 reads as the integer 2.
// setValue, remove and clear throw PreferenceWriteError when the change
// could not be kept; readers are not affected.
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual std::optional<Json> value(const QString &key) const = 0;
    virtual void setValue(const QString &key, const Json &value) = 0;
    virtual void remove(const QString &key) = 0;
    virtual void clear() = 0;
    virtual QStringList keys() const = 0;

    bool contains(const QString &key) const { return value(key).has_value(); }

    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;

    void setBool(const QString &key, bool v) { setValue(key, Json(v)); }
    void setInt(const QString &key, qint64 v) { setValue(key, Json(v)); }
    void setDouble(const QString &key, double v) { setValue(key, Json(v)); }
    void setString(const QString &key, const QString &v) { setValue(key, Json(v.toStdString())); }
    void setStringList(const QString &key, const QStringList &v);
};

// For a value the program keeps by itself, not one the user asked to save
// (a version mark, a remembered module): runs `write`, logs a failure at
// error level instead of passing it on; false when the value was not kept.
bool writeOrLog(const std::function<void()> &write);

// Keeps every value in one JSON file, written through atomically on every
// change so that a quit right after a change loses nothing. A file that
// cannot be read as a JSON object within the limits (kMaxFileBytes, and
// json::maxMembers keys) is set aside, renamed to "<file>.corrupt-<local
// time>" (with "-2", "-3", ... when that name is taken, so every such
// version is kept), and the store starts empty.
class JsonFilePreferenceStore : public PreferenceStore {
public:
    // The program writes a few kilobytes; a file far larger is not its own.
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

    explicit JsonFilePreferenceStore(QString path);

    // HOME/.config/Velto/preferences.json (XDG_CONFIG_HOME when set).
    static QString defaultPath();

    std::optional<Json> value(const QString &key) const override;
    void setValue(const QString &key, const Json &value) override;
    void remove(const QString &key) override;
    void clear() override;
    QStringList keys() const override;

    const QString &path() const { return m_path; }

private:
    void load();
    // Writes the values; throws PreferenceWriteError with the reason.
    void save();
    // Writes `next` and makes it the store's values, or throws and keeps the
    // values as they were.
    void commit(Json next);
    // Renames the file out of the way; its new path, or empty when it stayed.
    QString setAside(const QString &reason);

    QString m_path;
    Json m_values = Json::object();
};

} // namespace velto
