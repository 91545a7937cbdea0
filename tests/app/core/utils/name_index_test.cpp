#include "core/utils/name_index.h"

#include "core/utils/natural_order.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

using namespace velto;

namespace {

TEST(NameIndexTest, TheSameCodeUnitsAreOneNameAndEveryOtherTextIsAnother)
{
    NameIndex index;
    struct Case {
        QString name;
        int id;
    };
    // Ids in order of first appearance; case, blanks and look-alike
    // characters make another name; an empty and a null text are one.
    const Case cases[] = {
        {QStringLiteral("Kick"), 0},
        {QStringLiteral("kick"), 1},
        {QStringLiteral("Kick "), 2},
        {QStringLiteral(" Kick"), 3},
        {QStringLiteral("Kick"), 0},
        {QStringLiteral("K\u0131ck"), 4}, // dotless i
        {QString(), 5},
        {QStringLiteral(""), 5},
        {QStringLiteral("Kick 2"), 6},
        {QStringLiteral("kick"), 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(index.add(c.name), c.id) << qPrintable(c.name);
        EXPECT_EQ(index.name(c.id), QStringView(c.name)) << qPrintable(c.name);
    }
    EXPECT_EQ(index.size(), 7);
    EXPECT_EQ(index.find(QStringLiteral("Kick ")), 2);
    EXPECT_EQ(index.find(QStringLiteral("KICK")), -1);
}

TEST(NameIndexTest, ManyNamesKeepTheirIdsAsTheTableGrows)
{
    // Far more names than the room asked for, added one by one and as a list.
    NameIndex index(4);
    QStringList names;
    for (int i = 0; i < 5000; ++i)
        names << QStringLiteral("Track %1").arg(i % 3000);
    std::vector<QStringView> second;
    for (int i = 0; i < 5000; ++i) {
        EXPECT_EQ(index.add(names[i]), i % 3000);
        second.push_back(names[4999 - i]);
    }
    const std::vector<int> ids = index.addAll(second);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(ids[size_t(i)], (4999 - i) % 3000) << i;
    EXPECT_EQ(index.size(), 3000);
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(index.find(QStringLiteral("Track %1").arg(i)), i);
    EXPECT_EQ(index.find(QStringLiteral("Track 3000")), -1);
}

TEST(NameIndexTest, NaturalPlacesOrderAsTheNaturalComparison)
{
    const QStringList names{QStringLiteral("Bus 30 FX"), QStringLiteral("Bus 3 Drums"), QStringLiteral("bus 3"),
                            QStringLiteral("Kick 007"),  QStringLiteral("Kick 7"),      QStringLiteral("Kick 07 "),
                            QString(),                   QStringLiteral("Kick"),        QStringLiteral("Bus 3 Drums "),
                            QStringLiteral("7"),         QStringLiteral("Kick 7")};
    NameIndex index;
    for (const QString &name : names)
        index.add(name);
    const std::vector<int> places = index.naturalPlaces();
    ASSERT_EQ(places.size(), size_t(index.size()));
    // Every pair of names is in the order of their places.
    for (int a = 0; a < index.size(); ++a)
        for (int b = 0; b < index.size(); ++b) {
            const int byName = naturalCompare(index.name(a), index.name(b));
            const int byPlace = places[size_t(a)] - places[size_t(b)];
            EXPECT_EQ((byName > 0) - (byName < 0), (byPlace > 0) - (byPlace < 0))
                << qPrintable(index.name(a).toString()) << " / " << qPrintable(index.name(b).toString());
        }
    // "Kick 007" and "Kick 7" share a place; the places run without a gap.
    EXPECT_EQ(places[size_t(index.find(QStringLiteral("Kick 007")))],
              places[size_t(index.find(QStringLiteral("Kick 7")))]);
    EXPECT_EQ(places[size_t(index.find(QString()))], 0);
    EXPECT_EQ(*std::max_element(places.begin(), places.end()), index.size() - 2);
}

} // namespace
