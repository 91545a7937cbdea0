/*
 * Checks how the app decides whether Pro Tools runs in English, from its own preference, the macOS
 * language lists, the .lproj folders in its bundle and the bundle's development region. The
 * fixture builds a bundle in a temporary folder and scripts the answers of `defaults` and `pgrep`,
 * so the result depends on the test's data and not on the Mac. A test creates the folders with
 * ships(), then sets the answers with defaultsSay(), and adds further rules last, because
 * defaultsSay() clears those set before it.
 */
#include "core/daw/pro_tools/pro_tools_language.h"
#include "core/daw/session/daw_detection.h"

#include "fakes/fake_tools.h"
#include "support/console_capture.h"
#include "support/run_task.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;
using velto::test::runTask;

namespace {

const QString kDefaults = QStringLiteral("defaults");
const QString kPgrep = QStringLiteral("pgrep");

class ProToolsLanguageTest : public ::testing::Test {
protected:
    // Pro Tools' bundle below the test's own file-system root.
    MachinePaths paths() const
    {
        MachinePaths p;
        p.fileSystemRoot = root.path();
        return p;
    }

    // `mkpath` also creates missing parents, so one name is enough to build the whole bundle path.
    // A failed ASSERT_TRUE leaves this helper, not the test that called it.
    void ships(const QStringList &folders)
    {
        QDir dir(root.path());
        for (const QString &f : folders)
            ASSERT_TRUE(dir.mkpath(QStringLiteral("Applications/Pro Tools.app/Contents/Resources/") + f));
    }
    // Answers of `defaults read`: none of an entry leaves the key unset
    // (exit code 1).
    void defaultsSay(const std::optional<QString> &preferred, const std::optional<QString> &appLanguages,
                     const std::optional<QString> &globalLanguages, const std::optional<QString> &region)
    {
        tools.clearRules();
        auto rule = [this](const QStringList &args, const std::optional<QString> &value) {
            if (value)
                tools.answerExact(kDefaults, args, *value);
            else
                tools.answerExact(kDefaults, args, {}, QStringLiteral("does not exist"), 1);
        };
        rule({QStringLiteral("read"), kProToolsPreferenceDomain, QStringLiteral("ProToolsPreferredLanguage")},
             preferred);
        rule({QStringLiteral("read"), kProToolsPreferenceDomain, QStringLiteral("AppleLanguages")}, appLanguages);
        rule({QStringLiteral("read"), QStringLiteral("-g"), QStringLiteral("AppleLanguages")}, globalLanguages);
        // The path has to lead to the same root that paths() hands out, or this rule would not
        // match the call.
        rule({QStringLiteral("read"),
              root.path() + QStringLiteral("/Applications/Pro Tools.app/Contents/Info.plist"),
              QStringLiteral("CFBundleDevelopmentRegion")},
             region);
    }

    QTemporaryDir root;
    test::FakeTools tools{{kDefaults, kPgrep}};
    test::ConsoleCapture console;
};

// Builds array text in the layout of `defaults read`: "fr" and "en" become the indented lines
// "fr," and "en," between two brackets. No items leaves just the brackets, which is a list that
// can be read but is empty.
QString plist(const QStringList &items)
{
    QString out = QStringLiteral("(\n");
    for (const QString &i : items)
        out += QStringLiteral("    ") + i + QStringLiteral(",\n");
    return out + QStringLiteral(")\n");
}

TEST_F(ProToolsLanguageTest, LanguageRule)
{
    // There is no folder for de or fr, so those languages are passed over. Info.txt lacks the
    // .lproj ending, and pt_BR has an underscore where the language lists use a hyphen.
    const QStringList shipped{QStringLiteral("Base.lproj"), QStringLiteral("en.lproj"), QStringLiteral("ja.lproj"),
                              QStringLiteral("pt_BR.lproj"), QStringLiteral("Info.txt")};
    // An empty optional is an unset key, which differs from plist({}), a key holding an empty
    // list.
    struct Case {
        const char *name;
        bool withBundle;
        std::optional<QString> preferred, appLanguages, globalLanguages, region;
        bool english;
    };
    // A numeric preference settles the question. Otherwise the first listed language with a
    // shipped folder does, compared by primary subtag, so pt-PT takes pt_BR before en-US is
    // reached. For de-DE, ja-JP, en-US, de has no folder and ja has one, so the answer is not
    // English although English is listed. If nothing matches, the development region decides.
    const Case cases[] = {
        {"explicit 0 wins over the Mac's languages", true, QStringLiteral("0\n"), plist({"ja-JP"}), {}, {}, true},
        {"explicit 3 is not English", true, QStringLiteral("3\n"), plist({"en-US"}), {}, {}, false},
        {"a text preference is ignored", true, QStringLiteral("de\n"), plist({"ja-JP"}), {}, {}, false},
        {"no Resources folder is English", false, {}, plist({"ja-JP"}), {}, QStringLiteral("German"), true},
        {"de-DE and ja-JP gives ja-JP", true, {}, plist({"de-DE", "ja-JP", "en-US"}), {}, {}, false},
        {"de-DE and en-US gives en-US", true, {}, plist({"de-DE", "en-US"}), {}, {}, true},
        {"pt-PT matches the pt_BR folder", true, {}, plist({"pt-PT", "en-US"}), {}, {}, false},
        {"global list when the domain has none", true, {}, {}, plist({"ja"}), {}, false},
        {"empty domain list falls through", true, {}, plist({}), plist({"en-GB"}), {}, true},
        {"region English (any case)", true, {}, plist({"fr"}), {}, QStringLiteral("ENGLISH\n"), true},
        {"region German", true, {}, plist({"fr"}), {}, QStringLiteral("German\n"), false},
        {"region unreadable is en", true, {}, {}, {}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One temporary root serves all rows, so the previous bundle must go, or the row without a
        // Resources folder would still find one.
        QDir(root.path() + QStringLiteral("/Applications")).removeRecursively();
        if (c.withBundle)
            ships(shipped);
        defaultsSay(c.preferred, c.appLanguages, c.globalLanguages, c.region);
        EXPECT_EQ(runTask(isProToolsEnglish(paths(), tools.runner)), c.english);
    }
}

TEST_F(ProToolsLanguageTest, ParsesTheDefaultsList)
{
    // The last item has no comma here, while plist() writes one; the parser has to accept both.
    EXPECT_EQ(languagesFromDefaults(QStringLiteral("(\n    en-US,\n    \"zh-Hans\"\n)\n")),
              (QStringList{QStringLiteral("en-US"), QStringLiteral("zh-Hans")}));
    EXPECT_EQ(primarySubtag(QStringLiteral(" PT_br ")), QStringLiteral("pt"));
    // A blank code counts as English, but "eng" does not: the primary subtag must equal "en", not
    // just begin with it.
    EXPECT_TRUE(isEnglishLangCode(QStringLiteral(" ")));
    EXPECT_TRUE(isEnglishLangCode(QStringLiteral("EN_gb")));
    EXPECT_FALSE(isEnglishLangCode(QStringLiteral("eng")));
}

// The preference is 3, not English, in both halves, so the process check alone makes the
// difference. `pgrep` exits with 1 when nothing matches, and `defaults` is then not run at all.
TEST_F(ProToolsLanguageTest, WarnsOnlyWhileProToolsRuns)
{
    ships({QStringLiteral("ja.lproj")});
    defaultsSay(QStringLiteral("3"), {}, {}, {});
    tools.answerExact(kPgrep, {QStringLiteral("Pro Tools")}, QStringLiteral("\n"), {}, 1);
    EXPECT_FALSE(runTask(shouldWarnProToolsNotEnglish(paths(), tools.runner)));
    EXPECT_TRUE(tools.callsOf(kDefaults).isEmpty());

    tools.clearRules();
    defaultsSay(QStringLiteral("3"), {}, {}, {});
    tools.answerExact(kPgrep, {QStringLiteral("Pro Tools")}, QStringLiteral("501\n"));
    EXPECT_TRUE(runTask(shouldWarnProToolsNotEnglish(paths(), tools.runner)));
}

TEST_F(ProToolsLanguageTest, ToolFailuresFallBackAndAreLogged)
{
    // With a Resources folder present, the English answer below cannot come from the
    // missing-folder rule; it has to come from the region fallback.
    ships({QStringLiteral("ja.lproj")});
    // The tools cannot be found through this PATH, so they fail to start, which is a different
    // case from a tool that runs and exits with 1.
    qputenv("PATH", QByteArray("/nonexistent-velto"));
    EXPECT_FALSE(runTask(isProToolsRunning(tools.runner)));
    EXPECT_TRUE(runTask(isProToolsEnglish(paths(), tools.runner))); // no preference, no list, region "en"
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("isProToolsRunning failed: ")));
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("readProToolsPreferredLanguage failed: ")));
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("readPreferredLanguages: read -g AppleLanguages failed: ")));
    EXPECT_TRUE(console.hasLineContaining(QStringLiteral("readProToolsDevelopmentRegion failed: ")));
}

} // namespace
