#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

namespace velto {

// In-application keys act while the program is the active application;
// system-wide keys act everywhere.
enum class HotKeyScope { inApp, system };

// A key with its modifiers. Keys are written as a Mac user reads them:
// "Cmd" is Qt::ControlModifier and "Ctrl" is Qt::MetaModifier, as Qt maps
// them on a Mac.
struct HotKey {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    HotKeyScope scope = HotKeyScope::inApp;
};

// Registers hot keys with their actions. Each registration gets a new random
// identifier.
class HotKeyManager : public QObject {
    Q_OBJECT
public:
    explicit HotKeyManager(QObject *parent = nullptr);
    ~HotKeyManager() override;

    QString registerHotKey(const HotKey &hotKey, std::function<void()> action);
    void unregister(const QString &identifier);
    void unregisterAll();
    int count() const { return m_entries.size(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        HotKey hotKey;
        std::function<void()> action;
    };
    const Entry *match(int key, Qt::KeyboardModifiers modifiers) const;

    QHash<QString, Entry> m_entries;
    QList<QString> m_order;
    bool m_warnedSystemScope = false;
};

// The process-wide hot-key registry.
HotKeyManager &hotKeyManager();

} // namespace velto
