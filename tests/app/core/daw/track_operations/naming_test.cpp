/*
 * Table-driven checks of two naming helpers: the search for a word or phrase that a set of file
 * names shares, and the replacement of one whole word inside a track name. Each row pairs an input
 * with the exact text expected, and its description or input is printed on a mismatch. One further
 * test reads the console to pin the token lists that the search prints.
 */
#include "core/daw/track_operations/custom_instrument_match.h"
#include "core/daw/track_operations/naming.h"

#include "support/console_capture.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

// Puts bare file names under /audio/ so a row needs only the names. The row about folders builds
// FileEntry values with full paths instead.
QList<AudioFile> named(std::initializer_list<const char *> names)
{
    QList<AudioFile> files;
    for (const char *name : names)
        files.append(ExtendedFile{QString::fromUtf8(name), QStringLiteral("/audio/") + QString::fromUtf8(name)});
    return files;
}

TEST(NamingRepetitionTest, SharedPhraseOrDictionaryWord)
{
    struct Case {
        const char *what;
        QList<AudioFile> files;
        QString repetition;
    };
    // Empty text means that nothing is shared. A shared word comes back in lower case, a
    // dictionary entry in its own spelling: the MySong files give "mysong", but Kick_in and
    // Kick_out give "Kick".
    const std::vector<Case> cases = {
        {"no files", {}, ""},
        {"one file", named({"MySong_Kick.wav"}), ""},
        {"song title", named({"MySong_Kick.wav", "MySong_Snare.wav"}), "mysong"},
        {"two-word phrase wins over single words", named({"MySong Live_Kick 01.wav", "MySong Live_Snare 02.wav"}),
         "mysong live"},
        {"a phrase with a blank wins over a longer single word",
         named({"ab cd 1 longwordxyz.wav", "ab cd 2 longwordxyz.wav"}), "ab cd"},
        {"longest single word first", named({"zed_1_charlie.wav", "zed_2_charlie.wav"}), "charlie"},
        {"equal lengths keep their order", named({"alpha_1_bravo.wav", "alpha_2_bravo.wav"}), "alpha"},
        {"only a dictionary word: its entry as written", named({"Kick_in.wav", "Kick_out.wav"}), "Kick"},
        {"an alternative names its entry", named({"gtr 1.aiff", "gtr 2.aiff"}), "guitar"},
        {"\".aiff\" goes before \".aif\" could leave an f", named({"songa_kick.aiff", "songb_kick.aiff"}), "Kick"},
        {"first qualifying entry in dictionary order", named({"kick bd.wav", "bd 2.mp3"}), "BD"},
        {"each file may name the entry with another word", named({"Vox_Lead.wav", "vocals_2.wav", "voc-3.aif"}),
         "vocal"},
        {"two-letter word is no candidate", named({"ab_1.wav", "ab_2.wav"}), ""},
        {"dictionary words with blanks never match tokens; other words still count",
         named({"backing_vox_1.wav", "backing_vox_2.wav"}), "backing"},
        {"a phrase holding a dictionary word is no candidate", named({"Take kick.1.wav", "Take kick-2.wav"}),
         "take"},
        {"three files must all share it", named({"Song_A_kick.wav", "Song_B_kick.wav", "Other_kick.wav"}), "Kick"},
        {"the file's name, not its folders",
         {FileEntry{"/Users/session/MySong_Kick.wav"}, FileEntry{"/Users/session/MySong_Snare.wav"}}, "mysong"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(haveNamingRepetition(c.files), c.repetition) << c.what;
}

TEST(NamingRepetitionTest, LogsTheTokenLists)
{
    // The capture has to be in place before the call whose output it is to hold.
    test::ConsoleCapture console;
    haveNamingRepetition(named({"MySong_Kick.wav", "My-Song.v2 Snare.aif"}));
    const QString printed = console.lines().join(u'\n');
    EXPECT_TRUE(printed.contains(QStringLiteral("names [[mysong, kick], [my, song, v2, snare]]")))
        << printed.toStdString();
}

TEST(SwapInstrumentTypeTokenTest, ReplacesWholeWordsOnly)
{
    struct Case {
        const char *name, *token, *replacement;
        QString result;
    };
    // The result is in lower case, replacement included. The token is matched literally, so "a.b"
    // leaves "axb" alone, and "$1" is inserted as plain text. A digit or a plain letter beside the
    // token blocks a match, but the é in "ébass" does not.
    const std::vector<Case> cases = {
        {"Lead_GTX 1", "gtx", "Guitar X", "lead_guitar x 1"},
        {"gtx2 agtx gtx", "gtx", "G", "gtx2 agtx g"},
        {"GTX-gtx.Gtx", "GtX", "g", "g-g.g"},
        {"Lead GTX", "", "x", "lead gtx"},
        {"kick (sub) 1", "(sub)", "Low", "kick low 1"},
        {"axb a.b", "a.b", "Z", "axb z"},
        {"x tok", "tok", "$1 \\0 &", "x $1 \\0 &"},
        {"ébass", "bass", "B", "éb"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(swapInstrumentTypeToken(QString::fromUtf8(c.name), QString::fromUtf8(c.token),
                                          QString::fromUtf8(c.replacement)),
                  c.result)
            << c.name << " / " << c.token;
}

} // namespace
} // namespace velto
