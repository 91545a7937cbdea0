#include "shared/widgets/field_text.h"

#include "support/accessibility_audit.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace velto::test {
namespace {

// Every way a user's text reaches a field is stored; the program's own text
// is not heard (a listener that shows what it stored does not hear itself).
TEST(FieldTextTest, EveryTextOfTheUserIsHeardAndTheProgramsOwnIsNot)
{
    QLineEdit field;
    field.show();
    QStringList stored;
    onUserText(&field, &field, [&](const QString &text) { stored << text; });

    struct Case {
        const char *how;
        std::function<void()> act;
        QString expected;
    };
    const Case cases[] = {
        {"typed", [&] { QTest::keyClicks(&field, QStringLiteral("ab")); }, QStringLiteral("ab")},
        {"through the accessibility interface", [&] { ASSERT_TRUE(setAccessibleText(&field, QStringLiteral("Drums"))); },
         QStringLiteral("Drums")},
        {"as the accessible value",
         [&] { QAccessible::queryAccessibleInterface(&field)->setText(QAccessible::Value, QStringLiteral("Keys")); },
         QStringLiteral("Keys")},
        {"pasted",
         [&] {
             QApplication::clipboard()->setText(QStringLiteral(" 2"));
             field.end(false);
             field.paste();
         },
         QStringLiteral("Keys 2")},
        {"undone", [&] { field.undo(); }, QStringLiteral("Keys")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        stored.clear();
        c.act();
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_EQ(stored.last(), c.expected);
        EXPECT_EQ(field.text(), c.expected);
    }

    stored.clear();
    setProgramText(&field, QStringLiteral("Shown by the program"));
    EXPECT_EQ(field.text(), QStringLiteral("Shown by the program"));
    EXPECT_TRUE(stored.isEmpty());
    // The mark does not stay behind.
    ASSERT_TRUE(setAccessibleText(&field, QStringLiteral("Bass")));
    EXPECT_EQ(stored, QStringList{QStringLiteral("Bass")});
}

// A listener that rewrites the field (a formatter) does not hear its own
// rewrite.
TEST(FieldTextTest, AListenerThatRewritesTheFieldIsNotCalledAgain)
{
    QLineEdit field;
    int calls = 0;
    onUserText(&field, &field, [&](const QString &text) {
        ++calls;
        setProgramText(&field, text.toUpper());
    });
    ASSERT_TRUE(setAccessibleText(&field, QStringLiteral("vox")));
    EXPECT_EQ(field.text(), QStringLiteral("VOX"));
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace velto::test
