/*
 * Replaces whole words in a track name by running a regular expression built from the escaped
 * token over the lower-cased name and copying the text between matches unchanged.
 */
#include "core/daw/track_operations/custom_instrument_match.h"

#include <QRegularExpression>

namespace velto {

namespace {

QString escapeRegexCharacters(const QString &text)
{
    static const QString special = QStringLiteral(".*+?^$(){}|[]\\");
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (special.contains(c))
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace

QString swapInstrumentTypeToken(const QString &name, const QString &token, const QString &replacement)
{
    const QString lowerName = name.toLower();
    const QString lowerToken = token.toLower();
    // An empty pattern would match between characters and insert the replacement there.
    if (lowerToken.isEmpty())
        return lowerName;

    // The lookarounds consume nothing, so words sharing one separator both match: token "bd" and
    // replacement "Kick" turn "BD_bd bd2" into "kick_kick bd2".
    const QRegularExpression pattern(QStringLiteral("(?<![a-z0-9])") + escapeRegexCharacters(lowerToken) +
                                     QStringLiteral("(?![a-z0-9])"));
    const QString lowerReplacement = replacement.toLower();
    // Built by hand so that the replacement goes in literally.
    QString out;
    // End of the last match, up to which lowerName is already in `out`.
    qsizetype copied = 0;
    auto matches = pattern.globalMatch(lowerName);
    while (matches.hasNext()) {
        const auto match = matches.next();
        out += QStringView(lowerName).mid(copied, match.capturedStart() - copied);
        out += lowerReplacement;
        copied = match.capturedEnd();
    }
    out += QStringView(lowerName).mid(copied);
    return out;
}

} // namespace velto
