#pragma once


// The three system-wide keys of the export screen: Cmd+Opt+C (a grouped
// print of the selected tracks), Ctrl+Opt+C (a grouped print of everything
// but them) and Cmd+Opt+V (one file per selected track). Registered at the
// end of the export screen's start-up, released when it goes.

#include "features/export/shortcut_prints/shortcut_print_creators.h"
#include "platform/hot_keys.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <qcoro/qcorotask.h>

namespace velto {

class ShortcutHotKeys {
public:
    // `screen`: the export screen; a key pressed after it has gone does
    // nothing.
    ShortcutHotKeys(HotKeyManager &keys, StateContainer &state, ShortcutPrintRoad road, QWidget *screen);
    ~ShortcutHotKeys();
    ShortcutHotKeys(const ShortcutHotKeys &) = delete;
    ShortcutHotKeys &operator=(const ShortcutHotKeys &) = delete;

    // The keys in the order Cmd+Opt+C, Ctrl+Opt+C, Cmd+Opt+V.
    static QList<HotKey> keys();
    // The three keys as the user of this platform reads them, in the same
    // order ("Cmd + Opt + C" on a Mac, "Control + Alt + C" elsewhere).
    static QStringList keyTexts(bool mac = kRunsOnMac);

    QCoro::Task<void> addHotkey();
    void unregisterHotkeys();
    const QStringList &identifiers() const { return m_ids; }

    // What each key does. A shortcut print drives the DAW: a key pressed
    // while any DAW work runs (another shortcut print among them) is
    // ignored.
    QCoro::Task<void> groupedKey(bool isSetSoloExport);
    QCoro::Task<void> individualKey();
    // A shortcut print is under way.
    bool running() const;

private:
    HotKeyManager &m_keys;
    StateContainer &m_state;
    ShortcutPrintRoad m_road;
    QPointer<QWidget> m_screen;
    QStringList m_ids;
};

} // namespace velto
