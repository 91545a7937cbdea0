/*
 * Sends real key presses with xdotool and checks who gets them: HotKeyManager, through the grab
 * behind makeX11SystemHotKeys, or a second xcb connection that plays another program. That second
 * client opens a window which xdotool focuses, and its event queue is what the tests count, so old
 * events have to be drained before a count means anything. The registered callbacks raise counters
 * that are polled up to a deadline. The last test needs no display and changes the process's
 * DISPLAY for a while.
 */
#include "platform/hot_keys.h"
#include "platform/system_hot_keys.h"

#include "support/run_task.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

using namespace velto;

namespace {

// Runs only inside tests/end_to_end/system_hot_key_grab.sh, which gives it a
// virtual X display of its own (VELTO_X11_GRAB_TEST names the folder for
// the screenshot).
class X11SystemHotKeysTest : public ::testing::Test {
protected:
    // Both variables must be set. A skip in SetUp also keeps the test body from running, so an
    // ordinary run neither connects to the display of whoever starts it nor grabs keys there.
    void SetUp() override
    {
        out = qEnvironmentVariable("VELTO_X11_GRAB_TEST");
        if (out.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the virtual display of system_hot_key_grab.sh";
    }

    // A window of another client, mapped and given the keyboard focus.
    xcb_window_t otherWindow(xcb_connection_t *c)
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t w = xcb_generate_id(c);
        // xcb reads these values in the bit order of the mask, so the background pixel has to
        // stand before the event mask, whatever order the flags are written in.
        const uint32_t values[] = {0xff336699, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 40, 40, 400, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK,
                          values);
        const char title[] = "Other program";
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof title - 1,
                            title);
        xcb_map_window(c, w);
        // xcb buffers its requests. Without the flush, xdotool, which is a client of its own,
        // might not find the window yet.
        xcb_flush(c);
        return w;
    }

    static bool run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        // A program that cannot start or that takes longer than ten seconds fails here too,
        // because waitForFinished then returns false.
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    void screenshot(xcb_connection_t *c)
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        xcb_get_image_reply_t *image = xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0, screen->width_in_pixels,
                          screen->height_in_pixels, ~0u),
            nullptr);
        ASSERT_NE(image, nullptr);
        if (image->depth == 24) {
            // QImage wraps the reply's pixels without copying them, so the reply may be freed only
            // after the save. At a depth other than 24 no picture is written and the test goes on.
            QImage picture(xcb_get_image_data(image), screen->width_in_pixels, screen->height_in_pixels,
                           QImage::Format_RGB32);
            QDir().mkpath(out);
            picture.copy().save(out + QStringLiteral("/system_hot_key_grab.png"));
        }
        free(image);
    }

    // Key presses the other window received since the last call.
    static int keyPressesOn(xcb_connection_t *c)
    {
        int n = 0;
        // Polling does not block, and each event it returns has to be freed here. The mask 0x7f
        // drops the bit that marks sent events, so those count as well. Events of other kinds,
        // such as exposures, are thrown away.
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_KEY_PRESS)
                ++n;
            free(e);
        }
        return n;
    }

    QString out;
};

TEST_F(X11SystemHotKeysTest, AGrabbedKeyActsWhileAnotherWindowHasTheFocus)
{
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_window_t window = otherWindow(other);

    HotKeyManager keys;
    keys.setSystemHotKeys(makeX11SystemHotKeys());
    ASSERT_TRUE(keys.hasSystemHotKeys());
    int grouped = 0;
    int everythingBut = 0;
    int inApp = 0;
    const QString groupedId =
        keys.registerHotKey({Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, HotKeyScope::system}, [&] { ++grouped; });
    const QString butId = keys.registerHotKey({Qt::Key_C, Qt::MetaModifier | Qt::AltModifier, HotKeyScope::system},
                                              [&] { ++everythingBut; });
    keys.registerHotKey({Qt::Key_Q, Qt::ControlModifier}, [&] { ++inApp; });
    EXPECT_TRUE(keys.isSystemWide(groupedId));
    EXPECT_TRUE(keys.isSystemWide(butId));

    const QString id = QString::number(window);
    ASSERT_TRUE(run("xdotool", {"windowfocus", "--sync", id}));
    // Drops the presses queued so far, so that withGrab starts from zero.
    keyPressesOn(other);
    // The modifiers themselves reach the focused window; the grabbed C does
    // not.
    ASSERT_TRUE(run("xdotool", {"key", "ctrl+alt+c"}));
    ASSERT_TRUE(test::waitUntil([&] { return grouped == 1; }, 5000));
    int withGrab = 0;
    // This wait is expected to run out: a third press within 300 ms would be the C that the grab
    // holds back. Ctrl and Alt leave withGrab at 2, which is checked further down.
    test::waitUntil([&] { return (withGrab += keyPressesOn(other)) > 2; }, 300);
    ASSERT_TRUE(run("xdotool", {"key", "super+alt+c"}));
    ASSERT_TRUE(test::waitUntil([&] { return everythingBut == 1; }, 5000));
    keyPressesOn(other);
    // Plain keys still reach the other window, and an in-application key
    // does not act while another program has the keyboard.
    ASSERT_TRUE(run("xdotool", {"key", "ctrl+q", "c"}));
    // Ctrl and Q make two presses and the plain C makes the third.
    int plain = 0;
    ASSERT_TRUE(test::waitUntil([&] { return (plain += keyPressesOn(other)) >= 3; }, 5000));
    EXPECT_EQ(inApp, 0);
    EXPECT_EQ(grouped, 1);

    // Released: the key goes back to the focused window.
    keys.unregister(groupedId);
    EXPECT_FALSE(keys.isSystemWide(groupedId));
    ASSERT_TRUE(run("xdotool", {"key", "ctrl+alt+c"}));
    int released = 0;
    ASSERT_TRUE(test::waitUntil([&] { return (released += keyPressesOn(other)) >= 3; }, 5000));
    EXPECT_EQ(grouped, 1);
    EXPECT_EQ(withGrab, 2) << "Ctrl and Alt reached the focused window, the grabbed C did not";
    EXPECT_EQ(released, 3) << "released, the C reaches it too";

    screenshot(other);
    xcb_disconnect(other);
}

TEST_F(X11SystemHotKeysTest, AKeyReleasedByOneRegistrationStaysWithItsSuccessor)
{
    xcb_connection_t *other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const xcb_window_t window = otherWindow(other);

    // A screen replaced by a new one: the new one takes the key before the
    // old one lets it go.
    HotKeyManager keys;
    keys.setSystemHotKeys(makeX11SystemHotKeys());
    ASSERT_TRUE(keys.hasSystemHotKeys());
    int replaced = 0;
    int successor = 0;
    const HotKey key{Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, HotKeyScope::system};
    const QString replacedId = keys.registerHotKey(key, [&] { ++replaced; });
    const QString successorId = keys.registerHotKey(key, [&] { ++successor; });
    // Both registrations name the same combination. If letting go of the first one also dropped
    // the grab on the X server, the second would stay registered but hear nothing.
    keys.unregister(replacedId);
    EXPECT_TRUE(keys.isSystemWide(successorId));

    ASSERT_TRUE(run("xdotool", {"windowfocus", "--sync", QString::number(window)}));
    ASSERT_TRUE(run("xdotool", {"key", "ctrl+alt+c"}));
    EXPECT_TRUE(test::waitUntil([&] { return successor == 1; }, 5000)) << "the key stays grabbed for the successor";
    EXPECT_EQ(replaced, 0);
    xcb_disconnect(other);
}

TEST(X11SystemHotKeysFallbackTest, WithoutADisplayTheKeysActInsideTheProgram)
{
    // DISPLAY belongs to the whole process, so it is put back at the end. An unset and an empty
    // value both read as empty here, and both end up unset.
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    EXPECT_EQ(makeX11SystemHotKeys(), nullptr);
    qputenv("DISPLAY", "unix:/nonexistent/velto-no-x-server");
    EXPECT_EQ(makeX11SystemHotKeys(), nullptr);
    if (display.isEmpty())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", display);
}

} // namespace
