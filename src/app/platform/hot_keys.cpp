#include "platform/hot_keys.h"

#include "core/logging/log.h"
#include "platform/system_hot_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QUuid>

namespace velto {

namespace {
constexpr Qt::KeyboardModifiers kRelevantModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// True while a widget is asked whether it takes a key itself: every
// manager lets that question through.
bool g_asking = false;

// Whether the widget that has the keyboard takes the key as its own (a
// text field takes Cmd+A, Cmd+Z, Cmd+C, ... and the characters typed): it
// is asked the way Qt asks it before any shortcut.
bool widgetTakesKey(QObject *widget, const QKeyEvent &key)
{
    QKeyEvent ask(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.nativeScanCode(),
                  key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count());
    ask.ignore();
    g_asking = true;
    QCoreApplication::sendEvent(widget, &ask);
    g_asking = false;
    return ask.isAccepted();
}
} // namespace

QString hotKeyText(const HotKey &hotKey, bool mac)
{
    QStringList parts;
    if (hotKey.modifiers & Qt::ControlModifier)
        parts << (mac ? QStringLiteral("Cmd") : QStringLiteral("Control"));
    if (hotKey.modifiers & Qt::MetaModifier)
        parts << (mac ? QStringLiteral("Ctrl") : QStringLiteral("Super"));
    if (hotKey.modifiers & Qt::ShiftModifier)
        parts << QStringLiteral("Shift");
    if (hotKey.modifiers & Qt::AltModifier)
        parts << (mac ? QStringLiteral("Opt") : QStringLiteral("Alt"));
    parts << QKeySequence(hotKey.key).toString(QKeySequence::PortableText);
    return parts.join(QStringLiteral(" + "));
}

HotKeyManager::HotKeyManager(QObject *parent) : QObject(parent)
{
    if (auto *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

HotKeyManager::~HotKeyManager()
{
    if (auto *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    unregisterAll();
}

void HotKeyManager::setSystemHotKeys(std::unique_ptr<SystemHotKeys> layer) { m_system = std::move(layer); }

bool HotKeyManager::isSystemWide(const QString &identifier) const
{
    const auto it = m_entries.constFind(identifier);
    return it != m_entries.constEnd() && it->grabbed;
}

void HotKeyManager::run(const QString &identifier)
{
    const auto it = m_entries.constFind(identifier);
    if (it == m_entries.constEnd())
        return;
    // Copy: the action may unregister keys.
    const std::function<void()> action = it->action;
    if (action)
        action();
}

QString HotKeyManager::registerHotKey(const HotKey &hotKey, std::function<void()> action, QObject *owner)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    Entry entry{hotKey, std::move(action)};
    if (hotKey.scope == HotKeyScope::system) {
        if (m_system) {
            entry.grabbed = m_system->grab(id, hotKey, [this, id] { run(id); });
        } else if (!m_warnedSystemScope) {
            // Without a desktop-wide key grab the key acts while a window of
            // the program has the keyboard.
            m_warnedSystemScope = true;
            logDebug(QStringLiteral("System-wide hot keys act only while Velto is active on this system"));
        }
    }
    m_entries.insert(id, std::move(entry));
    m_order.append(id);
    // The key goes with its owner.
    if (owner)
        connect(owner, &QObject::destroyed, this, [this, id] { unregister(id); });
    return id;
}

void HotKeyManager::unregister(const QString &identifier)
{
    const auto it = m_entries.constFind(identifier);
    if (it != m_entries.constEnd() && it->grabbed && m_system)
        m_system->release(identifier);
    m_entries.remove(identifier);
    m_order.removeAll(identifier);
}

void HotKeyManager::unregisterAll()
{
    if (m_system) {
        for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
            if (it->grabbed)
                m_system->release(it.key());
        }
    }
    m_entries.clear();
    m_order.clear();
}

const HotKeyManager::Entry *HotKeyManager::match(int key, Qt::KeyboardModifiers modifiers) const
{
    const Qt::KeyboardModifiers wanted = modifiers & kRelevantModifiers;
    // The newest registration of a key is the one that acts.
    for (auto idIt = m_order.crbegin(); idIt != m_order.crend(); ++idIt) {
        const QString &id = *idIt;
        const auto it = m_entries.constFind(id);
        if (it != m_entries.constEnd() && !it->grabbed && it->hotKey.key == key &&
            (it->hotKey.modifiers & kRelevantModifiers) == wanted)
            return &*it;
    }
    return nullptr;
}

bool HotKeyManager::eventFilter(QObject *watched, QEvent *event)
{
    // Key events reach the application object once per widget on their way
    // up; take them only where they are first delivered (the focus widget or
    // a window).
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    if (!watched->isWidgetType() && !watched->isWindowType())
        return false;
    if (g_asking)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const Entry *entry = match(key->key(), key->modifiers());
    if (!entry)
        return false;
    // A text field keeps its own keys (Cmd+A selects its text, not every
    // track of the screen).
    if (widgetTakesKey(watched, *key))
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the key so that no widget shortcut takes it first.
        event->accept();
        return true;
    }
    if (key->isAutoRepeat())
        return true;
    // Copy: the action may unregister keys.
    const std::function<void()> action = entry->action;
    action();
    return true;
}

} // namespace velto
