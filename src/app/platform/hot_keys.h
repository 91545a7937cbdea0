#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace velto {

class SystemHotKeys;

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

// The program runs on macOS (the keys are then named as a Mac user reads
// them).
constexpr bool kRunsOnMac =
#ifdef Q_OS_MACOS
    true;
#else
    false;
#endif

// The key as the user of the platform reads it, modifiers first, joined by
// " + ": "Cmd + Opt + C" on a Mac, "Control + Alt + C" elsewhere (where
// Qt::MetaModifier is the Super key).
QString hotKeyText(const HotKey &hotKey, bool mac = kRunsOnMac);

// Registers hot keys with their actions. Each registration gets a new random
// identifier. A registration made for an owner (a page) goes with it: it is
// unregistered when the owner is destroyed. When several registrations hold
// the same key, the newest acts (the page shown last). In-application keys act while a window of the program has the
// keyboard. System-wide keys go to the system layer when one is installed
// (the program installs the X11 one at start); a key the layer refuses, and
// every system-wide key without a layer (tests, a desktop without X11), acts
// like an in-application key.
class HotKeyManager : public QObject {
    Q_OBJECT
public:
    explicit HotKeyManager(QObject *parent = nullptr);
    ~HotKeyManager() override;

    QString registerHotKey(const HotKey &hotKey, std::function<void()> action, QObject *owner = nullptr);
    void unregister(const QString &identifier);
    void unregisterAll();
    int count() const { return m_entries.size(); }

    // The layer for system-wide keys; null: none. Keys registered before
    // keep how they were registered.
    void setSystemHotKeys(std::unique_ptr<SystemHotKeys> layer);
    bool hasSystemHotKeys() const { return m_system != nullptr; }
    // True when the key of that identifier is held by the system layer.
    bool isSystemWide(const QString &identifier) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry {
        HotKey hotKey;
        std::function<void()> action{};
        bool grabbed = false; // held by the system layer
    };
    void run(const QString &identifier);
    const Entry *match(int key, Qt::KeyboardModifiers modifiers) const;

    QHash<QString, Entry> m_entries;
    QList<QString> m_order;
    bool m_warnedSystemScope = false;
    std::unique_ptr<SystemHotKeys> m_system;
};

} // namespace velto
