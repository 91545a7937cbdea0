/*
 * Grabs keys on the X11 root window and runs their actions when the server reports a press.
 * makeX11SystemHotKeys() opens the connection and hands it to X11SystemHotKeys, which keeps it
 * until its destructor. grab() translates the Qt key to a keysym, then to the keycodes that carry
 * it, and records the result in m_grabs; readEvents() looks presses up there, and release() uses
 * the same record to undo the grab. A socket notifier starts the reading, so actions run on the
 * event loop.
 */
#include "platform/system_hot_keys.h"

#include "core/logging/log.h"

#include <QHash>
#include <QList>
#include <QSocketNotifier>
#include <QTimer>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace velto {

namespace {

// Keysyms of the keys the program grabs: Latin letters and digits are their
// ASCII codes in lower case.
xcb_keysym_t keysymOf(Qt::Key key)
{
    // Qt::Key_C, for example, lies 2 after Qt::Key_A and gives 'c'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return xcb_keysym_t('a' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return xcb_keysym_t('0' + (key - Qt::Key_0));
    // Zero is X11's "no symbol" and tells grab() that the key is not supported.
    return 0;
}

uint16_t x11Modifiers(Qt::KeyboardModifiers modifiers)
{
    uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

// Num Lock is Mod2 on every common keyboard map; Caps Lock is Lock.
const uint16_t kLockMasks[] = {0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK};
// The modifiers that tell one hot key from another. Lock keys and mouse buttons in an event's
// state are masked out: Control+Shift with Num Lock on arrives as 4 + 1 + 16 = 21 and becomes 5,
// the value stored in the grab.
constexpr uint16_t kRelevant = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

class X11SystemHotKeys : public QObject, public SystemHotKeys {
public:
    explicit X11SystemHotKeys(xcb_connection_t *connection) : m_connection(connection)
    {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        m_root = xcb_setup_roots_iterator(setup).data->root;
        m_minKeycode = setup->min_keycode;
        m_maxKeycode = setup->max_keycode;
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { readEvents(); });
    }

    ~X11SystemHotKeys() override
    {
        // keys() returns a list of its own, so release() can erase from m_grabs during the loop.
        // The keys are released while the connection is still open.
        for (const QString &id : m_grabs.keys())
            release(id);
        xcb_disconnect(m_connection);
    }

    bool grab(const QString &id, const HotKey &key, std::function<void()> pressed) override
    {
        const xcb_keysym_t keysym = keysymOf(key.key);
        const QList<xcb_keycode_t> codes = keycodesOf(keysym);
        // A zero keysym is a key outside A to Z and 0 to 9; an empty list means that the keyboard
        // map does not carry the symbol, or could not be read.
        if (keysym == 0 || codes.isEmpty()) {
            logDebug(QStringLiteral("Hot key not on this keyboard; it acts inside Velto only"));
            return false;
        }
        const uint16_t mods = x11Modifiers(key.modifiers);
        Grab grab{codes, mods, std::move(pressed)};
        bool refused = false;
        for (xcb_keycode_t code : codes) {
            // X11 matches modifiers exactly, so a grab without the lock bits would miss the key
            // while Num Lock or Caps Lock is on. Control+Shift (5) is therefore grabbed as 5, 21,
            // 7 and 23.
            for (uint16_t lock : kLockMasks) {
                const xcb_void_cookie_t cookie = xcb_grab_key_checked(m_connection, 1, m_root, mods | lock, code,
                                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
                // Waits for the server's verdict on this one request. The error is allocated by
                // xcb and has to be freed here.
                if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
                    // A single refused combination fails the whole key, since it would otherwise
                    // work or not depending on the lock keys. The combinations already granted are
                    // given back below.
                    refused = true;
                    free(error);
                }
            }
        }
        if (refused) {
            // Another program holds the key: leave it to that program.
            ungrab(grab);
            logDebug(QStringLiteral("Another program holds a hot key; it acts inside Velto only"));
            return false;
        }
        m_grabs.insert(id, std::move(grab));
        return true;
    }

    void release(const QString &id) override
    {
        const auto it = m_grabs.find(id);
        if (it == m_grabs.end())
            return;
        Grab released = std::move(*it);
        // Erased before the search below, which would otherwise find this same entry and keep its
        // keys grabbed for good.
        m_grabs.erase(it);
        // X11 holds one grab per key and modifiers: a key that another
        // registration still holds stays grabbed (a screen that is replaced
        // releases its keys after its successor took the same ones).
        released.codes.removeIf([this, &released](xcb_keycode_t code) {
            return std::any_of(m_grabs.cbegin(), m_grabs.cend(), [&](const Grab &other) {
                return other.modifiers == released.modifiers && other.codes.contains(code);
            });
        });
        // If another registration holds the same modifiers and keycodes, the list is now empty and
        // no key is ungrabbed.
        ungrab(released);
    }

private:
    // The modifiers are kept without lock bits: ungrab() adds each lock combination again, and
    // readEvents() strips them before comparing.
    struct Grab {
        QList<xcb_keycode_t> codes;
        uint16_t modifiers = 0;
        std::function<void()> pressed;
    };

    void ungrab(const Grab &grab)
    {
        for (xcb_keycode_t code : grab.codes) {
            for (uint16_t lock : kLockMasks)
                xcb_ungrab_key(m_connection, code, m_root, grab.modifiers | lock);
        }
        // These requests are not checked, so they could wait in xcb's output buffer until
        // something else sends it.
        xcb_flush(m_connection);
    }

    QList<xcb_keycode_t> keycodesOf(xcb_keysym_t keysym)
    {
        QList<xcb_keycode_t> codes;
        // Unused places in the keyboard map also hold zero, so searching for it would match keys
        // at random.
        if (keysym == 0)
            return codes;
        // Both ends are included: keycodes 8 to 255 make 248.
        const uint8_t count = uint8_t(m_maxKeycode - m_minKeycode + 1);
        xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, m_minKeycode, count), nullptr);
        if (!reply)
            return codes;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
        const int perCode = reply->keysyms_per_keycode;
        for (int i = 0; i < count; ++i) {
            // The plain and the shifted symbol of the key.
            for (int j = 0; j < std::min(perCode, 2); ++j) {
                // The symbols lie in one flat array, perCode of them for each keycode. With a
                // lowest keycode of 8 and 7 symbols per keycode, keycode 38 is i = 30 and starts
                // at index 210.
                if (syms[i * perCode + j] == keysym) {
                    codes << xcb_keycode_t(m_minKeycode + i);
                    // One match is enough; without this a key with the same symbol on both levels
                    // would be listed twice.
                    break;
                }
            }
        }
        free(reply);
        return codes;
    }

    void readEvents()
    {
        // Copies of the actions, so that they stay valid even if one of them changes m_grabs.
        QList<std::function<void()>> actions;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            // The top bit only marks events sent by another client, so it is removed before the
            // type is compared.
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
                auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
                const uint16_t mods = press->state & kRelevant;
                for (const Grab &grab : std::as_const(m_grabs)) {
                    if (grab.modifiers == mods && grab.codes.contains(press->detail)) {
                        actions << grab.pressed;
                        // One press runs one action, even while two registrations hold the same
                        // key during a handover.
                        break;
                    }
                }
            }
            free(event);
        }
        if (xcb_connection_has_error(m_connection) && m_notifier->isEnabled()) {
            // A broken connection can stay readable, and the notifier would then fire over and
            // over.
            m_notifier->setEnabled(false);
            logDebug(QStringLiteral("The X11 connection of the hot keys broke; they act inside Velto only"));
        }
        // The actions run after the read: one may release keys.
        for (const auto &action : actions) {
            if (action)
                action();
        }
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    xcb_keycode_t m_minKeycode = 8;
    xcb_keycode_t m_maxKeycode = 255;
    QSocketNotifier *m_notifier = nullptr;
    QHash<QString, Grab> m_grabs;
};

} // namespace

std::unique_ptr<SystemHotKeys> makeX11SystemHotKeys()
{
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        logDebug(QStringLiteral("No X11 display: system-wide hot keys act only while Velto is active"));
        return nullptr;
    }
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    // xcb reports a failed connection through an object in an error state, which still has to be
    // disconnected to free it.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        logDebug(QStringLiteral("The X11 display does not answer: system-wide hot keys act only while Velto is active"));
        return nullptr;
    }
    return std::make_unique<X11SystemHotKeys>(connection);
}

} // namespace velto
