#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace velto {

// A read of one backend table: the columns, equality filters, ordering, a
// row limit, and whether exactly one row is expected (answered as an object
// instead of a list).
//
//   BackendQuery(u"product_versions"_s).order(u"release_date"_s).limit(1).single()
class BackendQuery {
public:
    explicit BackendQuery(QString table, QString columns = QStringLiteral("*"));

    // Rows whose column equals the value.
    BackendQuery &eq(const QString &column, const QString &value);
    // Descending by default, rows without a value last.
    BackendQuery &order(const QString &column, bool ascending = false, bool nullsFirst = false);
    BackendQuery &limit(int count);
    // Exactly one row; none or several is a failure.
    BackendQuery &single();

    const QString &table() const { return m_table; }
    bool isSingle() const { return m_single; }
    // The query part of the request, percent-encoded: "select", then the
    // filters in the order given, then "order" and "limit".
    QString queryString() const;

private:
    QString m_table;
    QString m_columns;
    QList<QPair<QString, QString>> m_filters;
    QStringList m_order;
    int m_limit = -1;
    bool m_single = false;
};

// "key=value" pairs joined by "&", each part percent-encoded.
QString encodeQuery(const QList<QPair<QString, QString>> &items);

} // namespace velto
