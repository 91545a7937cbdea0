#include "core/utils/text_utils.h"

#include <QByteArray>

#include <charconv>
#include <cmath>

namespace velto {

namespace {

bool isChannelLetter(QChar c) { return c == u'L' || c == u'R' || c == u'l' || c == u'r'; }
bool isChannelSeparator(QChar c) { return c == u' ' || c == u'_' || c == u'.' || c == u'-'; }

QString applyCase(const QString &base, const QString &style)
{
    if (base.isEmpty())
        return base;
    if (style == u"1") {
        QStringList pieces = base.split(u' ');
        for (QString &piece : pieces) {
            if (piece.isEmpty())
                continue;
            piece = piece.left(1).toUpper() + piece.mid(1).toLower();
        }
        return pieces.join(u' ');
    }
    if (style == u"2")
        return base.toUpper();
    if (style == u"3")
        return base.left(1).toUpper() + base.mid(1);
    if (style == u"4")
        return base.toLower();
    return base;
}

QString trimUnderscoresAndBlanks(QString part)
{
    part = part.trimmed();
    qsizetype start = 0;
    while (start < part.size() && part[start] == u'_')
        ++start;
    qsizetype end = part.size();
    while (end > start && part[end - 1] == u'_')
        --end;
    return part.mid(start, end - start).trimmed();
}

} // namespace

ChannelSplit splitTrailingChannel(const QString &name)
{
    const qsizetype n = name.size();
    if (n >= 3 && isChannelLetter(name[n - 1]) && isChannelSeparator(name[n - 2]))
        return {name.left(n - 2), name[n - 2], name[n - 1]};
    return {name, std::nullopt, std::nullopt};
}

QString formatTrackName(const QString &name, const QString &style)
{
    if (name.isEmpty())
        return name;
    const ChannelSplit split = splitTrailingChannel(name);
    const QString styled = applyCase(split.base, style);
    if (!split.channel)
        return styled;
    return styled + *split.separator + split.channel->toUpper();
}

QString shortenString(const QString &text, int n)
{
    if (n < 0)
        n = 0;
    if (n < text.size())
        return text.left(n) + QStringLiteral("...");
    return text;
}

QString shortenStringBackward(const QString &text, int n)
{
    if (n < 0)
        n = 0;
    if (n < text.size())
        return QStringLiteral("...") + text.right(n);
    return text;
}

QString stripFileExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return name;
    return name.left(dot);
}

QString removeAudioExtensions(QString name)
{
    for (const char *extension : {".wav", ".mp3", ".aiff", ".aif"})
        name.remove(QLatin1String(extension), Qt::CaseSensitive);
    return name;
}

QString withoutTrailingSlashes(const QString &text)
{
    QString out = text;
    while (out.endsWith(u'/'))
        out.chop(1);
    return out;
}

QString joinNameParts(const std::vector<std::optional<QString>> &parts)
{
    QStringList kept;
    for (const auto &part : parts) {
        if (!part)
            continue;
        const QString cleaned = trimUnderscoresAndBlanks(*part);
        if (cleaned.isEmpty())
            continue;
        if (!kept.isEmpty() && kept.last() == cleaned)
            continue;
        kept.append(cleaned);
    }
    QString joined = kept.join(u'_');
    QString out;
    out.reserve(joined.size());
    for (QChar c : joined) {
        if (c == u'_' && !out.isEmpty() && out.back() == u'_')
            continue;
        out.append(c);
    }
    return out;
}

QString withoutLineBreaks(QString text)
{
    text.remove(u'\n');
    text.remove(u'\r');
    return text;
}

QString truncateToUtf8Bytes(const QString &text, int n)
{
    const QByteArray bytes = text.toUtf8();
    if (n >= bytes.size())
        return text;
    int cut = std::max(0, n);
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(bytes.constData(), cut);
}

QString clampBounceName(const QString &name, const QString &suffix)
{
    constexpr int kExtension = 5; // ".aiff"
    constexpr int kMax = 255;
    if (kExtension + name.toUtf8().size() <= kMax)
        return name;
    QString base = name;
    if (!suffix.isEmpty() && base.endsWith(suffix))
        base.chop(suffix.size());
    const int budget = std::max<int>(0, kMax - kExtension - static_cast<int>(suffix.toUtf8().size()));
    return truncateToUtf8Bytes(base, budget) + suffix;
}

QString shortestDecimal(double value)
{
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    QString text = QString::fromLatin1(buffer, end - buffer);
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace velto
