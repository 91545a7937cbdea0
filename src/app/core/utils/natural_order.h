#pragma once

#include <QStringView>

namespace velto {

// Natural order of two track names: each name is cut into maximal runs of
// the digits 0-9 and runs of other characters. At the first differing run,
// two numbers compare by value (007 equals 7; runs too long for 64 bits
// compare by their value as well), two texts by code unit (case-sensitive:
// Z before a), and a number comes before a text. When one name runs out of
// runs first, it comes first. Returns <0, 0 or >0.
int naturalCompare(QStringView a, QStringView b);

inline bool naturalLess(QStringView a, QStringView b)
{
    return naturalCompare(a, b) < 0;
}

} // namespace velto
