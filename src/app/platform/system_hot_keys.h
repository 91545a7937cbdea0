#pragma once

#include "platform/hot_keys.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace velto {

// Keys grabbed for the whole desktop, whichever window has the keyboard.
// The hot-key manager hands its system-wide keys to one of these; a key it
// refuses (no desktop to grab on, or another program holds the key) acts
// inside the program only.
class SystemHotKeys {
public:
    virtual ~SystemHotKeys() = default;
    // True when the key is now grabbed; `pressed` runs on the event loop
    // each time it is pressed.
    virtual bool grab(const QString &id, const HotKey &key, std::function<void()> pressed) = 0;
    virtual void release(const QString &id) = 0;
};

// X11 through xcb: a passive grab of the key on the root window of the
// default screen of $DISPLAY, on its own connection, so it works whatever
// Qt platform the program runs on. "Cmd" (Qt::ControlModifier) is the X11
// Control modifier, "Opt" (Qt::AltModifier) Mod1 and "Ctrl"
// (Qt::MetaModifier) Mod4; each key is also grabbed with Num Lock and Caps
// Lock on. Null when no X11 server answers (no $DISPLAY, a Wayland session
// without Xwayland): the keys then act inside the program only.
std::unique_ptr<SystemHotKeys> makeX11SystemHotKeys();

} // namespace velto
