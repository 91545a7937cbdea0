#pragma once

#include "platform/preference_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace velto::test {

// A preference store of its own for one test, in a temporary folder; the
// test hands it to what it builds.
class TempPreferenceStore {
public:
    TempPreferenceStore()
        : m_store(std::make_shared<JsonFilePreferenceStore>(m_dir.filePath("config/preferences.json")))
    {
        QDir().mkpath(m_dir.filePath("config"));
    }

    JsonFilePreferenceStore &store() const { return *m_store; }
    std::shared_ptr<JsonFilePreferenceStore> shared() const { return m_store; }
    QString path() const { return m_store->path(); }
    // A second store on the same file, as a later run of the program would open it.
    std::shared_ptr<JsonFilePreferenceStore> reopen() const
    {
        return std::make_shared<JsonFilePreferenceStore>(m_store->path());
    }

    // From now on no write of the store reaches its file: the store's folder
    // is replaced by a plain file, so the folder can be neither made nor
    // written (also for a test run by root, which a read-only folder would
    // not stop).
    void makeUnwritable() const
    {
        QDir(m_dir.filePath("config")).removeRecursively();
        QFile blocker(m_dir.filePath("config"));
        blocker.open(QIODevice::WriteOnly);
        blocker.write("not a folder");
    }
    // Takes the blocker away: writes reach the file again.
    void makeWritableAgain() const { QFile::remove(m_dir.filePath("config")); }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<JsonFilePreferenceStore> m_store;
};

} // namespace velto::test
