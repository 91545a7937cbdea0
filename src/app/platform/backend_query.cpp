/*
 * Collects the parts of a table read through chained calls and turns them into one query string.
 * The setters only store text; escaping waits until queryString() lines the parts up as pairs and
 * encodeQuery() joins them. single() leaves no trace in that string, so the sender of the request
 * has to read isSingle() and table() too.
 */
#include "platform/backend_query.h"

#include <QUrl>

namespace velto {

namespace {

// Blanks are dropped from a column list except inside double quotes.
QString cleanColumns(const QString &columns)
{
    QString out;
    bool quoted = false;
    for (const QChar c : columns) {
        if (c.isSpace() && !quoted)
            continue;
        // The quotes themselves stay in the output: id, "release date" becomes id,"release date".
        // After an unclosed quote every later blank is kept.
        if (c == u'"')
            quoted = !quoted;
        out.append(c);
    }
    return out;
}

} // namespace

BackendQuery::BackendQuery(QString table, QString columns)
    : m_table(std::move(table)), m_columns(cleanColumns(columns))
{
}

BackendQuery &BackendQuery::eq(const QString &column, const QString &value)
{
    m_filters.append({column, QStringLiteral("eq.") + value});
    return *this;
}

BackendQuery &BackendQuery::order(const QString &column, bool ascending, bool nullsFirst)
{
    // Calls add up, the first being the leading sort key; order("release_date") stores
    // "release_date.desc.nullslast".
    m_order.append(column + (ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"))
                   + (nullsFirst ? QStringLiteral(".nullsfirst") : QStringLiteral(".nullslast")));
    return *this;
}

BackendQuery &BackendQuery::limit(int count)
{
    m_limit = count;
    return *this;
}

BackendQuery &BackendQuery::single()
{
    m_single = true;
    return *this;
}

QString BackendQuery::queryString() const
{
    QList<QPair<QString, QString>> items;
    items.append({QStringLiteral("select"), m_columns});
    items.append(m_filters);
    if (!m_order.isEmpty())
        items.append({QStringLiteral("order"), m_order.join(u',')});
    // Zero is a real limit and is sent; a negative count, like the initial -1, sends none.
    if (m_limit >= 0)
        items.append({QStringLiteral("limit"), QString::number(m_limit)});
    return encodeQuery(items);
}

QString encodeQuery(const QList<QPair<QString, QString>> &items)
{
    // Every reserved character is escaped ("+" too, which some servers read
    // as a blank); the list marks "*" and "," stay readable.
    QStringList parts;
    for (const auto &[key, value] : items)
        parts.append(QString::fromLatin1(QUrl::toPercentEncoding(key, "*,")) + u'='
                     + QString::fromLatin1(QUrl::toPercentEncoding(value, "*,")));
    return parts.join(u'&');
}

} // namespace velto
