/*
 * Checks the VeltoConfig key store, the dotenv parser below it, the version comparison and the
 * choice of a readable text colour. VeltoConfig is used through static calls, so its loaded values
 * outlive a single test; the fixture clears them after each one, and the tests load text or a file
 * before they read. The parser tests call parseDotEnv directly and look at the returned map, which
 * separates parsing rules from the rule that a required key must have a value. The version and
 * colour tests are tables of input and expected result and share no state.
 */
#include "core/config/app_globals.h"
#include "core/config/app_version.h"
#include "core/config/dot_env.h"
#include "core/config/velto_config.h"
#include "core/utils/errors.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velto;

namespace {

class VeltoConfigTest : public ::testing::Test {
protected:
    // The loaded values are static, so without this reset a test that expects nothing to be
    // loaded, such as ReadingBeforeLoadingThrows, would depend on which test ran before it.
    void TearDown() override { VeltoConfig::reset(); }
};

TEST_F(VeltoConfigTest, ReadsTheFourKeys)
{
    VeltoConfig::loadFromText(QStringLiteral("SUPABASE_URL=http://127.0.0.1:54321\n"
                                             "SUPABASE_ANON_KEY=anon\n"
                                             "POSTHOG_HOST=http://127.0.0.1:8000\n"
                                             "POSTHOG_API_KEY=phc_1\n"));
    EXPECT_EQ(VeltoConfig::supabaseUrl(), QStringLiteral("http://127.0.0.1:54321"));
    EXPECT_EQ(VeltoConfig::supabaseAnonKey(), QStringLiteral("anon"));
    EXPECT_EQ(VeltoConfig::postHogHost(), QStringLiteral("http://127.0.0.1:8000"));
    EXPECT_EQ(VeltoConfig::postHogApiKey(), QStringLiteral("phc_1"));
}

TEST_F(VeltoConfigTest, MissingOrEmptyKeyThrowsTheStateErrorNamingIt)
{
    const QString expected = QStringLiteral(
        "Missing required environment key \"POSTHOG_API_KEY\". Ensure the .env asset is present "
        "and VeltoConfig::load() ran before access.");
    // The three texts are an absent key, a bare empty value and a quoted empty value. All must
    // give the same message, so an empty string never reaches a caller as if it were a real key.
    for (const QString &text : {QStringLiteral("POSTHOG_HOST=x\n"), QStringLiteral("POSTHOG_API_KEY=\n"),
                                QStringLiteral("POSTHOG_API_KEY=\"\"\n")}) {
        VeltoConfig::loadFromText(text);
        try {
            VeltoConfig::postHogApiKey();
            // Reached only when the getter returns; without it a missing exception would let the
            // loop pass silently.
            ADD_FAILURE() << "no error for " << text.toStdString();
        } catch (const StateError &e) {
            EXPECT_EQ(e.message(), expected);
        }
    }
}

TEST_F(VeltoConfigTest, ReadingBeforeLoadingThrows)
{
    EXPECT_THROW(VeltoConfig::supabaseUrl(), StateError);
}

TEST_F(VeltoConfigTest, MissingOrEmptyAssetFailsTheLoad)
{
    QTemporaryDir dir;
    // The temporary directory is still empty here, so this load fails for want of the file; the
    // second load below finds a file that holds only blank lines.
    EXPECT_THROW(VeltoConfig::load(dir.filePath(".env")), VeltoError);
    QFile empty(dir.filePath(".env"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.write("\n  \n");
    // Closing flushes the buffered bytes to disk before load opens the same path.
    empty.close();
    EXPECT_THROW(VeltoConfig::load(dir.filePath(".env")), VeltoError);
    // A failed load must not leave the configuration marked as loaded.
    EXPECT_FALSE(VeltoConfig::isLoaded());
}

TEST(DotEnvTest, FollowsTheCommonConvention)
{
    // The doubled backslash puts the two characters \n into the text, which double quotes turn
    // into a line break. F splits at its first equals sign, so the value keeps the second one:
    // a=b.
    const auto values = parseDotEnv(QStringLiteral("# comment\n"
                                                   "\n"
                                                   "A=1\r\n"
                                                   "export B = two \n"
                                                   "C=\"quoted # not a comment\\nnext\"\n"
                                                   "D='single $x'\n"
                                                   "E=value # trailing comment\n"
                                                   "F=a=b\n"
                                                   "not a pair\n"
                                                   "=nokey\n"));
    EXPECT_EQ(values.value("A"), QStringLiteral("1"));
    EXPECT_EQ(values.value("B"), QStringLiteral("two"));
    EXPECT_EQ(values.value("C"), QStringLiteral("quoted # not a comment\nnext"));
    EXPECT_EQ(values.value("D"), QStringLiteral("single $x"));
    EXPECT_EQ(values.value("E"), QStringLiteral("value"));
    EXPECT_EQ(values.value("F"), QStringLiteral("a=b"));
    // Ten lines give six entries: the comment, the blank line, the line without an equals sign and
    // the one without a key add nothing.
    EXPECT_EQ(values.size(), 6);
}

TEST(DotEnvTest, CommentsAfterAnEmptyOrQuotedValue)
{
    // A hash opens a comment after an empty value or a closing quote, but stays part of the value
    // inside quotes or directly after text, as in a#b. A quote in the middle, as in 'it's', does
    // not end the value.
    const std::pair<const char *, const char *> cases[] = {
        {"K= # comment", ""},
        {"K=#comment", ""},
        {"K=", ""},
        {"K=\"v\" # c", "v"},
        {"K=\"v\"#c", "v"},
        {"K='v' # c", "v"},
        {"K=\"a \\\" b\" # c", "a \" b"},
        {"K=\"v # c\"", "v # c"},
        {"K='it's'", "it's"},
        {"K=\"a\"b\"", "a\"b"},
        {"K=a#b", "a#b"},
    };
    for (const auto &[line, value] : cases) {
        SCOPED_TRACE(line);
        const auto values = parseDotEnv(QString::fromUtf8(line));
        ASSERT_TRUE(values.contains("K"));
        EXPECT_EQ(values.value("K"), QString::fromUtf8(value));
    }
}

TEST(VersionTest, IsRemoteVersionNewer)
{
    struct Case {
        const char *current;
        const char *remote;
        bool newer;
    };
    // Parts compare as numbers, so 1.10.0 beats 1.9.9, and absent parts count as zero, so 1.2
    // equals 1.2.0. A part with a suffix does not count as its leading number: 1.2.3-beta ranks
    // below 1.2.1.
    const Case cases[] = {
        {"1.2", "1.2.0", false},       {"1.2", "1.2.1", true},        {"1.10.0", "1.9.9", false},
        {"2.0.0", "1.99.99", false},   {"1.2.3", "1.2.3-beta", false}, {"1.2.3-beta", "1.2.1", true},
        {"", "0.0.1", true},           {"", "0", false},              {"1.0.0", "1.0.0", false},
        {" 1 . 2 ", "1.3", true},      {"1.2.9", "1.3", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isRemoteVersionNewer(QString::fromUtf8(c.current), QString::fromUtf8(c.remote)), c.newer)
            << c.current << " vs " << c.remote;
}

TEST(VersionTest, InitAppVersionReadsTheApplicationVersion)
{
    initAppVersion();
    EXPECT_EQ(appVersion(), QStringLiteral(VELTO_VERSION));
}

TEST(AppGlobalsTest, ReadableTextColor)
{
    // The answer is opaque white on dark colours and black at alpha 0xDD on light ones. The two
    // greys pin the switch between 0x80 and 0xA0 per channel.
    EXPECT_EQ(readableTextColor(0xFF000000), 0xFFFFFFFFu);
    EXPECT_EQ(readableTextColor(0xFFFFFFFF), 0xDD000000u);
    EXPECT_EQ(readableTextColor(0xFF1E3A8A), 0xFFFFFFFFu); // dark blue
    EXPECT_EQ(readableTextColor(0xFFFFEB3B), 0xDD000000u); // yellow
    EXPECT_EQ(readableTextColor(0xFF808080), 0xFFFFFFFFu); // mid grey still counts as dark
    EXPECT_EQ(readableTextColor(0xFFA0A0A0), 0xDD000000u);
}

} // namespace
