/*
 * Checks the conversions between the DAW enums and their texts in both directions, where a display
 * name such as "Logic Pro" and a running-state text such as "logic" are separate vocabularies.
 */
#include "core/models/daw.h"

#include <gtest/gtest.h>

namespace velto {
namespace {

TEST(DawTest, TextFormsAtTheBoundary)
{
    for (Daw d : {Daw::protools, Daw::logicpro})
        EXPECT_EQ(dawFromName(dawName(d)), d);
    EXPECT_EQ(dawName(Daw::logicpro), QStringLiteral("Logic Pro"));
    EXPECT_EQ(dawName(Daw::protools), QStringLiteral("Pro Tools"));
    // A running-state text is no display name, so the lookup gives an empty optional.
    EXPECT_EQ(dawFromName(QStringLiteral("logic")), std::nullopt);

    const std::vector<std::pair<const char *, RunningDaw>> running = {
        {"", RunningDaw::unknown}, {"none", RunningDaw::none},     {"logic", RunningDaw::logic},
        {"protools", RunningDaw::protools}, {"all", RunningDaw::all},
    };
    for (const auto &[text, daw] : running) {
        EXPECT_EQ(runningDawFromText(QString::fromUtf8(text)), daw) << text;
        EXPECT_EQ(runningDawText(daw), QString::fromUtf8(text));
    }
    // Matching is case-sensitive, and a text outside the table reads as unknown.
    EXPECT_EQ(runningDawFromText(QStringLiteral("Logic")), RunningDaw::unknown);
}

} // namespace
} // namespace velto
