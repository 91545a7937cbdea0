/*
 * Checks the helpers that shape names and other short texts: track name styles, shortening,
 * extensions, joined file names and byte limits. Most cases sit right at a boundary, such as an
 * empty text, a limit of 0 or a name one byte too long. Limits for shortening count characters,
 * while those for bounce names and truncation count UTF-8 bytes.
 */
#include "core/models/import_options.h"
#include "core/utils/text_utils.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(TextUtilsTest, FormatTrackName)
{
    struct Case {
        const char *name;
        const char *style;
        const char *expected;
    };
    // Style 1 capitalises each word between blanks, 2 is all capitals, 3 raises only the first
    // letter and 4 is all small. A last letter after a blank, underscore, dot or hyphen is split
    // off as the channel and made a capital, if the name has at least three characters: "OH L" in
    // style 4 becomes "oh" plus " L".
    const Case cases[] = {
        {"kick in l", "2", "KICK IN L"},
        {"OH L", "4", "oh L"},
        {"gUITAR_r", "1", "Guitar_R"},
        {"elEctric", "3", "ElEctric"},
        {"elEctric", "1", "Electric"},
        {"_l", "2", "_L"},           // two characters: no split
        {"bass", "2", "BASS"},       // no separator before the last letter
        {"synth LR", "4", "synth lr"},
        {"vox.r", "2", "VOX.R"},
        {"pad-l", "4", "pad-L"},
        {"big  room_drum", "1", "Big  Room_drum"},
        {"Kick", "9", "Kick"},
        {"kick r", "9", "kick R"},   // unknown style keeps the base, the channel still capital
        {"", "1", ""},
        {" l", "1", " L"},           // too short to split: the style alone applies
    };
    for (const auto &c : cases)
        EXPECT_EQ(formatTrackName(QString::fromUtf8(c.name), QString::fromUtf8(c.style)),
                  QString::fromUtf8(c.expected))
            << c.name << " / " << c.style;
}

TEST(TextUtilsTest, ShortenString)
{
    EXPECT_EQ(shortenString(QStringLiteral("abcdef"), 6), QStringLiteral("abcdef"));
    // The limit counts only the kept characters; the dots come on top, so the result here has six.
    EXPECT_EQ(shortenString(QStringLiteral("abcdef"), 3), QStringLiteral("abc..."));
    EXPECT_EQ(shortenString(QStringLiteral("abcdef"), 0), QStringLiteral("..."));
    EXPECT_EQ(shortenString(QString(), 0), QString());
    EXPECT_EQ(shortenStringBackward(QStringLiteral("abcdef"), 2), QStringLiteral("...ef"));
    EXPECT_EQ(shortenStringBackward(QStringLiteral("abcdef"), 10), QStringLiteral("abcdef"));
}

TEST(TextUtilsTest, StripFileExtension)
{
    EXPECT_EQ(stripFileExtension(QStringLiteral("Kick.wav")), QStringLiteral("Kick"));
    EXPECT_EQ(stripFileExtension(QStringLiteral("a.b.aiff")), QStringLiteral("a.b"));
    EXPECT_EQ(stripFileExtension(QStringLiteral("noext")), QStringLiteral("noext"));
    // Only the last dot counts, and here nothing stands before it, so the name ends up empty.
    EXPECT_EQ(stripFileExtension(QStringLiteral(".wav")), QString());
}

TEST(TextUtilsTest, RemoveAudioExtensions)
{
    EXPECT_EQ(removeAudioExtensions(QStringLiteral("Kick.wav")), QStringLiteral("Kick"));
    EXPECT_EQ(removeAudioExtensions(QStringLiteral("Pad.aiff")), QStringLiteral("Pad"));
    EXPECT_EQ(removeAudioExtensions(QStringLiteral("Pad.aif")), QStringLiteral("Pad"));
    // The extensions go wherever they stand in the name, not just at its end, and only in small
    // letters, as the next case shows.
    EXPECT_EQ(removeAudioExtensions(QStringLiteral("a.mp3.wav.take")), QStringLiteral("a.take"));
    EXPECT_EQ(removeAudioExtensions(QStringLiteral("Kick.WAV")), QStringLiteral("Kick.WAV"));
}

TEST(TextUtilsTest, WithoutTrailingSlashes)
{
    EXPECT_EQ(withoutTrailingSlashes(QStringLiteral("http://a:1//")), QStringLiteral("http://a:1"));
    EXPECT_EQ(withoutTrailingSlashes(QStringLiteral("http://a/b")), QStringLiteral("http://a/b"));
    EXPECT_EQ(withoutTrailingSlashes(QStringLiteral("/")), QString());
}

TEST(TextUtilsTest, JoinNameParts)
{
    // Each part loses the underscores and blanks at its ends, and missing or empty parts are
    // skipped. "_Mix_" becomes "Mix", the "Mix" after it is dropped as a repeat, and the double
    // underscore in the last part shrinks to one.
    EXPECT_EQ(joinNameParts({QStringLiteral("Song"), std::nullopt, QStringLiteral("_Mix_"),
                             QStringLiteral("Mix"), QString(), QStringLiteral("Final__v2")}),
              QStringLiteral("Song_Mix_Final_v2"));
    // The repeat check minds capitals, so "mix" and "Mix" both stay.
    EXPECT_EQ(joinNameParts({QStringLiteral(" _ a _ "), QStringLiteral("mix"), QStringLiteral("Mix")}),
              QStringLiteral("a_mix_Mix"));
    EXPECT_EQ(joinNameParts({std::nullopt, QStringLiteral("___")}), QString());
}

TEST(TextUtilsTest, ClampBounceName)
{
    const QString suffix = QStringLiteral("_L");
    // 298 letters and the suffix make 300 bytes; the clamped name keeps 248 letters and the 2
    // bytes of the suffix, exactly 250.
    const QString long300 = QString(298, u'a') + suffix;
    const QString clamped = clampBounceName(long300, suffix);
    EXPECT_LE(clamped.toUtf8().size(), 250);
    EXPECT_EQ(clamped.toUtf8().size(), 250);
    EXPECT_TRUE(clamped.endsWith(suffix));

    const QString n250(250, u'b');
    // A name that fits is returned as it is, without the suffix being added.
    EXPECT_EQ(clampBounceName(n250, suffix), n250);
    const QString n251(251, u'b');
    const QString cut = clampBounceName(n251, suffix);
    EXPECT_EQ(cut, QString(248, u'b') + suffix);

    // The suffix is appended even when the name did not end with it.
    EXPECT_TRUE(clampBounceName(QString(300, u'c'), QStringLiteral("_R")).endsWith(QStringLiteral("c_R")));
    // Multi-byte characters are never split.
    const QString euros = QString(120, QChar(0x20AC)); // 3 bytes each: 360 bytes
    const QString e = clampBounceName(euros, QString());
    // 83 characters of 3 bytes make 249; one more would need 252, so a byte of the limit stays
    // unused.
    EXPECT_EQ(e.toUtf8().size(), 249);
    EXPECT_EQ(e, QString(83, QChar(0x20AC)));
}

TEST(TextUtilsTest, TruncateToUtf8BytesKeepsWholeCharacters)
{
    // The bytes are 1, 1, 3 and 1. Limits of 3 and 4 end inside the euro sign and drop it, while 5
    // just takes it in.
    const QString text = QStringLiteral("ab") + QChar(0x20AC) + QStringLiteral("c");
    EXPECT_EQ(truncateToUtf8Bytes(text, 3), QStringLiteral("ab"));
    EXPECT_EQ(truncateToUtf8Bytes(text, 4), QStringLiteral("ab"));
    EXPECT_EQ(truncateToUtf8Bytes(text, 5), QStringLiteral("ab") + QChar(0x20AC));
    EXPECT_EQ(truncateToUtf8Bytes(text, 100), text);
    EXPECT_EQ(truncateToUtf8Bytes(text, 0), QString());
    // A character outside the basic plane (4 bytes) is dropped whole.
    const QString emoji = QStringLiteral("x") + QString::fromUcs4(U"\U0001F3B8");
    // The text has 5 bytes but 3 QChars, as the emoji is a surrogate pair; a cut must not leave
    // half of that pair.
    EXPECT_EQ(truncateToUtf8Bytes(emoji, 3), QStringLiteral("x"));
}

TEST(TextUtilsTest, WithoutLineBreaks)
{
    // Line breaks are removed, not turned into blanks; the blank in the result was there before.
    EXPECT_EQ(withoutLineBreaks(QStringLiteral("Bus\r\n 1\n")), QStringLiteral("Bus 1"));
    EXPECT_EQ(withoutLineBreaks(QStringLiteral("a\tb")), QStringLiteral("a\tb"));
}

TEST(TextUtilsTest, ImportOptionTextForms)
{
    // The text carries the name of the type, a dot and the name of the value.
    EXPECT_EQ(enumText(AudioOperation::copyAudio), QStringLiteral("AudioOperation.copyAudio"));
    EXPECT_EQ(enumText(RenameOption::renameClipAndFile),
              QStringLiteral("RenameOption.renameClipAndFile"));
}

} // namespace
