/*
 * Checks the tone and unit of the sample rate text for a dropped track, first under Pro Tools with
 * a 48000 Hz session, then under Logic Pro.
 */
#include "features/import/processing/track_facts.h"

#include <gtest/gtest.h>

using namespace velto;

namespace {

Instrument trackWithRate(const Json &rate)
{
    Instrument::Init init;
    init.info = Json{{"sample_rate", rate}, {"bit_depth", 24}, {"is_silence", "False"}};
    init.name = QStringLiteral("Kick");
    return Instrument(std::move(init));
}

TEST(TrackFactsTest, ARateFromThePeerIsComparedOnlyWhenItIsAWholeNumberThatFits)
{
    FactsContext context;
    context.currentDaw = Daw::protools;
    context.sessionSampleRate = 48000;
    const struct {
        Json rate;
        FactText::Tone tone;
    } cases[] = {
        {48000, FactText::Tone::normal},
        {"48000", FactText::Tone::normal},
        {48000.4, FactText::Tone::normal},
        {44100, FactText::Tone::warning},
        {1.79e308, FactText::Tone::warning},
        {"1e300", FactText::Tone::warning},
        {"nan", FactText::Tone::warning},
        {"inf", FactText::Tone::warning},
        {"-1e300", FactText::Tone::warning},
        {9.3e18, FactText::Tone::warning},
    };
    for (const auto &c : cases) {
        const FactText fact = droppedSampleRate(trackWithRate(c.rate), context);
        EXPECT_EQ(fact.tone, c.tone) << c.rate.dump();
        EXPECT_TRUE(fact.text.endsWith(QStringLiteral(" kHz"))) << c.rate.dump();
    }
    // Logic Pro never warns.
    context.currentDaw = Daw::logicpro;
    // The same "nan" warned under Pro Tools above, so only the changed DAW can account for the
    // normal tone.
    EXPECT_EQ(droppedSampleRate(trackWithRate("nan"), context).tone, FactText::Tone::normal);
}

} // namespace
