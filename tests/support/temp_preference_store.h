#pragma once

#include "platform/preference_store.h"

#include <QTemporaryDir>
#include <memory>

namespace velto::test {

// A preference store of its own for one test, in a temporary folder; the
// test hands it to what it builds.
class TempPreferenceStore {
public:
    TempPreferenceStore() : m_store(std::make_shared<JsonFilePreferenceStore>(m_dir.filePath("preferences.json"))) {}

    JsonFilePreferenceStore &store() const { return *m_store; }
    std::shared_ptr<JsonFilePreferenceStore> shared() const { return m_store; }
    QString path() const { return m_store->path(); }
    // A second store on the same file, as a later run of the program would open it.
    std::shared_ptr<JsonFilePreferenceStore> reopen() const
    {
        return std::make_shared<JsonFilePreferenceStore>(m_store->path());
    }

private:
    QTemporaryDir m_dir;
    std::shared_ptr<JsonFilePreferenceStore> m_store;
};

} // namespace velto::test
