#include "core/utils/natural_order.h"

namespace velto {

namespace {

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The run that starts at `pos`.
QStringView runAt(QStringView s, qsizetype pos)
{
    const bool digits = isDigit(s[pos]);
    qsizetype end = pos + 1;
    while (end < s.size() && isDigit(s[end]) == digits)
        ++end;
    return s.mid(pos, end - pos);
}

// Compares two digit runs by value, without a size limit.
int compareNumbers(QStringView a, QStringView b)
{
    auto strip = [](QStringView v) {
        qsizetype i = 0;
        while (i < v.size() - 1 && v[i] == u'0')
            ++i;
        return v.mid(i);
    };
    a = strip(a);
    b = strip(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return a[i].unicode() < b[i].unicode() ? -1 : 1;
    return 0;
}

int compareTexts(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return a[i].unicode() < b[i].unicode() ? -1 : 1;
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

} // namespace

int naturalCompare(QStringView a, QStringView b)
{
    // Runs that end before the first differing character are the same in
    // both names; start at the run that holds the character before it.
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype p = 0;
    while (p < n && a[p] == b[p])
        ++p;
    if (p == a.size() && p == b.size())
        return 0;
    qsizetype start = p;
    if (p > 0) {
        const bool digits = isDigit(a[p - 1]);
        while (start > 0 && isDigit(a[start - 1]) == digits)
            --start;
    }
    qsizetype i = start;
    qsizetype j = start;
    while (i < a.size() && j < b.size()) {
        const QStringView ra = runAt(a, i);
        const QStringView rb = runAt(b, j);
        const bool na = isDigit(ra[0]);
        const bool nb = isDigit(rb[0]);
        int c;
        if (na && nb)
            c = compareNumbers(ra, rb);
        else if (na != nb)
            c = na ? -1 : 1;
        else
            c = compareTexts(ra, rb);
        if (c != 0)
            return c;
        i += ra.size();
        j += rb.size();
    }
    const bool aDone = i >= a.size();
    const bool bDone = j >= b.size();
    if (aDone && bDone)
        return 0;
    return aDone ? -1 : 1;
}

} // namespace velto
