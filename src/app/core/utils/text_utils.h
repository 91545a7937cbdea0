#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace velto {

// Naming styles: "1" title case, "2" upper case, "3" first letter upper case,
// "4" lower case; any other text leaves the name as it is. A trailing channel
// letter (L, R, l, r after a blank, "_", "." or "-") is kept and written in
// capitals.
QString formatTrackName(const QString &name, const QString &style);

// At most the first n characters followed by "..."; the text itself when it
// has n characters or fewer.
QString shortenString(const QString &text, int n);
// "..." followed by at most the last n characters.
QString shortenStringBackward(const QString &text, int n);

// The name without its last extension ("a.b.wav" -> "a.b", ".wav" -> "").
QString stripFileExtension(const QString &name);

// The name with every ".wav", ".mp3", ".aiff" and ".aif" taken out wherever
// it occurs (case-sensitive; ".aiff" before ".aif", so "a.aiff" -> "a").
QString removeAudioExtensions(QString name);

// The text without the "/" at its end, however many ("http://a//" ->
// "http://a").
QString withoutTrailingSlashes(const QString &text);

// Joins the parts with "_": absent and empty parts are skipped, each part is
// trimmed of blanks and of "_" at its ends, a part equal to the one before it
// is skipped, and runs of "_" become one.
QString joinNameParts(const std::vector<std::optional<QString>> &parts);

// A bounce file name whose UTF-8 length plus 5 bytes (".aiff") stays within
// 255 bytes, ending with the suffix.
QString clampBounceName(const QString &name, const QString &suffix);

// The text without its line feeds and carriage returns.
QString withoutLineBreaks(QString text);

// The longest start of the text whose UTF-8 form has at most n bytes and
// ends on a whole character.
QString truncateToUtf8Bytes(const QString &text, int n);

// Splitting a trailing channel letter off a name.
struct ChannelSplit {
    QString base;
    std::optional<QChar> separator;
    std::optional<QChar> channel;
};
ChannelSplit splitTrailingChannel(const QString &name);

// A decimal in its shortest round-trip form, a whole value with ".0" (2.0).
QString shortestDecimal(double value);

} // namespace velto
