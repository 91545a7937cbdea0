/*
 * Ties three system-wide keys to the shortcut print creators. addHotkey registers them and keeps
 * their ids, a key press starts a guarded task, and that task picks the creator for the DAW in
 * use. The destructor releases the keys by the same ids, so the key manager and the state
 * container, both held by reference, must outlive this object.
 */
#include "features/export/shortcut_prints/shortcut_hot_keys.h"

#include "core/logging/log.h"
#include "core/utils/task_spawner.h"
#include "state/daw_work.h"
#include "state/state_container.h"
#include "state/utility_states.h"

namespace velto {

ShortcutHotKeys::ShortcutHotKeys(HotKeyManager &keys, StateContainer &state, ShortcutPrintRoad road, QWidget *screen)
    : m_keys(keys), m_state(state), m_road(std::move(road)), m_screen(screen)
{
}

ShortcutHotKeys::~ShortcutHotKeys() { unregisterHotkeys(); }

QList<HotKey> ShortcutHotKeys::keys()
{
    // The order is part of the contract: addHotkey picks its actions by index and keyTexts returns
    // the same order. On macOS, Qt reports Command as ControlModifier and the Control key as
    // MetaModifier, so the first entry is Cmd+Opt+C there.
    return {
        {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, HotKeyScope::system},
        {Qt::Key_C, Qt::MetaModifier | Qt::AltModifier, HotKeyScope::system},
        {Qt::Key_V, Qt::ControlModifier | Qt::AltModifier, HotKeyScope::system},
    };
}

QStringList ShortcutHotKeys::keyTexts(bool mac)
{
    QStringList texts;
    for (const HotKey &key : keys())
        texts << hotKeyText(key, mac);
    return texts;
}

QCoro::Task<void> ShortcutHotKeys::addHotkey()
{
    const QList<HotKey> all = keys();
    // The owner of these keys goes with the screen; the actions reach it
    // through a guarded pointer.
    QPointer<QWidget> screen = m_screen;
    ShortcutHotKeys *self = this;
    auto alive = [screen] { return !screen.isNull(); };
    // The first two keys differ only in the flag: true prints the selected tracks, false
    // everything but them. The action returns at once while the spawned task carries on.
    m_ids << m_keys.registerHotKey(all[0], [self, alive] {
        if (alive())
            spawnGuarded(self->groupedKey(true), QStringLiteral("Shortcut print Cmd+Opt+C"));
    }, screen.data());
    m_ids << m_keys.registerHotKey(all[1], [self, alive] {
        if (alive())
            spawnGuarded(self->groupedKey(false), QStringLiteral("Shortcut print Ctrl+Opt+C"));
    }, screen.data());
    m_ids << m_keys.registerHotKey(all[2], [self, alive] {
        if (alive())
            spawnGuarded(self->individualKey(), QStringLiteral("Shortcut print Cmd+Opt+V"));
    }, screen.data());
    co_return;
}

void ShortcutHotKeys::unregisterHotkeys()
{
    for (const QString &id : std::as_const(m_ids))
        m_keys.unregister(id);
    // Emptied so that a second call, such as the destructor's after an explicit release,
    // unregisters nothing twice.
    m_ids.clear();
}

// Looks for the same work name that the creators claim the DAW under.
bool ShortcutHotKeys::running() const { return m_state.dawWorkProvider().runs(shortcutPrintWorkName()); }

QCoro::Task<void> ShortcutHotKeys::groupedKey(bool isSetSoloExport)
{
    // Anything but Pro Tools takes the other path, including no DAW at all, which ends there with
    // the session chooser.
    const bool proTools = m_state.utilityStatesProvider().daw() == RunningDaw::protools;
    logInfo(QStringLiteral("Shortcut print key pressed (") + (proTools ? QStringLiteral("Pro Tools") : QStringLiteral("other DAW")) +
            QStringLiteral(")"));
    // Tested here too, because this method is public and can be called without the guard of the
    // key's action.
    if (!m_screen)
        co_return;
    if (proTools) {
        logDebug(QStringLiteral("CREATING PRINT FROM HOTKEY"));
        co_await createCustomPrintFromShortcut(m_state, m_road, isSetSoloExport);
    } else {
        co_await createCustomPrintFromShortcutLogic(m_state, m_road, isSetSoloExport);
    }
}

QCoro::Task<void> ShortcutHotKeys::individualKey()
{
    if (!m_screen)
        co_return;
    if (m_state.utilityStatesProvider().currentDaw() == Daw::protools)
        co_await createCustomPrintFromShortcutMultipleFiles(m_state, m_road);
    else
        co_await createCustomPrintFromShortcutMultipleFilesLogic(m_state, m_road);
}

} // namespace velto
