/*
 * Looks for a name that a whole set of audio files has in common. Each file name becomes a list of
 * lower-case tokens, the runs of tokens found in every file are collected, and runs that contain
 * an instrument word are dropped, so that a shared title is preferred to a shared instrument. Only
 * when no such run is left does the dictionary decide, with its first entry that has a word in
 * every file. The dictionary and the word set made from it are built on first use and then shared,
 * unchanged, by all calls.
 */
#include "core/daw/track_operations/naming.h"

#include "core/logging/log.h"
#include "core/utils/text_utils.h"

#include <QSet>

#include <algorithm>

namespace velto {

namespace {

// Lower-cased file name without its audio extensions, split at white space,
// "_", "-" and ".".
QStringList fileTokens(const AudioFile &file)
{
    // Split by hand: a drop of thousands of files is read in one go.
    const QString name = removeAudioExtensions(fileDisplayName(file).toLower());
    // The dot separates too, which is why the audio extensions are removed first: a "wav" left at
    // the end would be a token common to all files.
    auto separator = [](QChar c) {
        switch (c.unicode()) {
        case u' ': case u'\t': case u'\n': case u'\v': case u'\f': case u'\r': case u'_': case u'-': case u'.':
            return true;
        default:
            return false;
        }
    };
    QStringList tokens;
    qsizetype start = 0;
    // The loop goes one step past the last character, so the end of the name closes the last token
    // just as a separator would. The size test must stay in front of name[i] for that step.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !separator(name[i]))
            continue;
        // Separators in a row leave nothing between them and add no token: "kick__01 - l" gives
        // "kick", "01" and "l".
        if (i > start)
            tokens.append(name.mid(start, i - start));
        start = i + 1;
    }
    return tokens;
}

// Every run of consecutive tokens joined with blanks, once each: shorter
// runs first, then by start position.
QStringList phrases(const QStringList &tokens)
{
    QStringList out;
    QSet<QString> seen;
    // The tokens a, b, c give "a", "b", "c", "a b", "b c", "a b c". The work grows with the square
    // of the token count: n tokens have n(n+1)/2 runs, so 4 tokens have 10.
    for (qsizetype length = 1; length <= tokens.size(); ++length) {
        for (qsizetype start = 0; start + length <= tokens.size(); ++start) {
            const QString phrase = tokens.mid(start, length).join(u' ');
            // A repeated token keeps its first place only: "kick in kick" lists "kick" once,
            // before "in".
            if (!seen.contains(phrase)) {
                seen.insert(phrase);
                out.append(phrase);
            }
        }
    }
    return out;
}

// The lower-cased name, then the lower-cased alternatives when they count.
QStringList entryWords(const NamingDictionaryEntry &entry)
{
    QStringList words{entry.name.toLower()};
    // Both tests are needed: "Sweep" has the flag set but no list, and reading the empty optional
    // would be undefined behaviour.
    if (entry.isAlternative && entry.alternatives)
        for (const QString &alternative : *entry.alternatives)
            words.append(alternative.toLower());
    return words;
}

// Entries of several words are kept as one string and not split, so "ad lib" puts neither "ad" nor
// "lib" into the set. A lookup with a single word finds only entries and alternatives that are one
// word themselves.
const QSet<QString> &dictionaryWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> out;
        for (const auto &entry : namingDictionary())
            for (const QString &word : entryWords(entry))
                out.insert(word);
        return out;
    }();
    return words;
}

// Text for the debug log, in the form [[kick, in], [kick, out]].
QString tokenListsText(const QList<QStringList> &lists)
{
    QStringList parts;
    for (const QStringList &tokens : lists)
        parts.append(u'[' + tokens.join(QStringLiteral(", ")) + u']');
    return u'[' + parts.join(QStringLiteral(", ")) + u']';
}

} // namespace

// The order of the entries is a ranking, because the search in haveNamingRepetition stops at the
// first one that fits: files that all contain both "kick" and "snare" give "Kick", which stands
// earlier. Words are compared in lower case, but `name` is returned as spelled here, so its case
// shows in the result. A new entry also removes shared phrases that contain its word from the
// candidates.
const QList<NamingDictionaryEntry> &namingDictionary()
{
    static const QList<NamingDictionaryEntry> entries = {
    {"backing vocal", true, QStringList{"backing vox", "backingvox", "backing voice", "backingvoice", "backing vocal", "backingvocal", "Backingvocals", "backing voices", "backingvoices", "backing vocals"}},
    {"BV", true, QStringList{"vox bv", "bv vox"}},
    {"choir", false, std::nullopt},
    {"choirs", false, std::nullopt},
    {"BVG", false, std::nullopt},
    {"BGV", false, std::nullopt},
    {"double", true, QStringList{"dbl"}},
    {"Harmonies", false, std::nullopt},
    {"breath", false, std::nullopt},
    {"chorus", false, std::nullopt},
    {"uuhs", false, std::nullopt},
    {"aahs", false, std::nullopt},
    {"oohs", false, std::nullopt},
    {"adlib", true, QStringList{"ad lib"}},
    {"adlibs", true, QStringList{"ad libs"}},
    {"Chant", false, std::nullopt},
    {"bass", true, QStringList{"bass guitar", "bassguitar", "bass gtr", "bassgtr", "bs"}},
    {"808", false, std::nullopt},
    {"brass", false, std::nullopt},
    {"flugelhorn", false, std::nullopt},
    {"french horn", true, QStringList{"french horns", "frenchhorn", "frenchhorns"}},
    {"horn", true, QStringList{"horns"}},
    {"trombone", true, QStringList{"tbn"}},
    {"trumpet", false, std::nullopt},
    {"tuba", false, std::nullopt},
    {"Drums", true, QStringList{"Drms", "drm", "drum"}},
    {"Rimshot", true, QStringList{"rim"}},
    {"floor", false, std::nullopt},
    {"rack", false, std::nullopt},
    {"rack tom", true, QStringList{"racktom", "tom rack", "tomrack"}},
    {"floor tom", true, QStringList{"floortom", "tom floor", "tomfloor"}},
    {"Tom", false, std::nullopt},
    {"China", false, std::nullopt},
    {"Claps", true, QStringList{"Clap"}},
    {"Crash", false, std::nullopt},
    {"Cymbal", true, QStringList{"cym"}},
    {"drum machine", false, std::nullopt},
    {"Hi Hat", true, QStringList{"Hi Hats", "hihats", "hihat", "hh"}},
    {"Hat", false, std::nullopt},
    {"Hats", false, std::nullopt},
    {"Kick", false, std::nullopt},
    {"BD", false, std::nullopt},
    {"Overhead", true, QStringList{"OH", "ohv", "overheads", "ohs", "ohl", "ohr"}},
    {"Ride", false, std::nullopt},
    {"Sequencer", false, std::nullopt},
    {"Snaps", true, QStringList{"Snap"}},
    {"Snare", true, QStringList{"Snr", "sn"}},
    {"guitar", true, QStringList{"Gtr", "guitr", "gtr", "guitrs", "guitars", "guit", "gt"}},
    {"dobro", false, std::nullopt},
    {"acoustic guitar", true, QStringList{"acgtr", "ac gtr"}},
    {"electric guitar", true, QStringList{"elgtr", "el gtr", "elecgtr", "elec gtr"}},
    {"lap steel", true, QStringList{"lapsteel"}},
    {"nylon", false, std::nullopt},
    {"pedalsteel", true, QStringList{"pedal steel"}},
    {"ukulele", false, std::nullopt},
    {"keyboard", true, QStringList{"Kbd", "keys", "kbds", "keyboards"}},
    {"key", false, std::nullopt},
    {"synth", true, QStringList{"synthesizer", "synthesizers"}},
    {"arp", false, std::nullopt},
    {"pad", false, std::nullopt},
    {"clavinet", true, QStringList{"clav"}},
    {"Grand Piano", true, QStringList{"grandpiano"}},
    {"hammond", false, std::nullopt},
    {"mellotron", false, std::nullopt},
    {"Organ", false, std::nullopt},
    {"piano", true, QStringList{"pno"}},
    {"pluck", false, std::nullopt},
    {"rhodes", false, std::nullopt},
    {"Wurlitzer", true, QStringList{"wurli"}},
    {"mix", false, std::nullopt},
    {"room", false, std::nullopt},
    {"Accordion", false, std::nullopt},
    {"melodica", false, std::nullopt},
    {"theremin", false, std::nullopt},
    {"Percussions", true, QStringList{"perc", "percs", "percussion"}},
    {"afoxe", false, std::nullopt},
    {"agogo", false, std::nullopt},
    {"bombo", false, std::nullopt},
    {"cabasa", false, std::nullopt},
    {"cajon", false, std::nullopt},
    {"castanet", false, std::nullopt},
    {"clave", true, QStringList{"claves"}},
    {"conga", false, std::nullopt},
    {"cowbell", false, std::nullopt},
    {"cuica", false, std::nullopt},
    {"cunono", false, std::nullopt},
    {"glockenspiel", false, std::nullopt},
    {"guasa", false, std::nullopt},
    {"guiro", false, std::nullopt},
    {"llenties", false, std::nullopt},
    {"maraca", false, std::nullopt},
    {"maracas", false, std::nullopt},
    {"marimba", false, std::nullopt},
    {"ocarina", false, std::nullopt},
    {"ocarinas", false, std::nullopt},
    {"paliteo", false, std::nullopt},
    {"pandeirola", false, std::nullopt},
    {"pandero", false, std::nullopt},
    {"shaker", false, std::nullopt},
    {"stomps", false, std::nullopt},
    {"Tamborim", false, std::nullopt},
    {"tambourine", true, QStringList{"tamb"}},
    {"timpani", false, std::nullopt},
    {"triangle", true, QStringList{"triangolo", "triangulo"}},
    {"vibraphone", false, std::nullopt},
    {"whistle", false, std::nullopt},
    {"woodblock", false, std::nullopt},
    {"woodblocks", false, std::nullopt},
    {"Mallet", false, std::nullopt},
    {"Xylophone", false, std::nullopt},
    {"sfx", true, QStringList{"Fx"}},
    {"glitch", false, std::nullopt},
    {"shout", false, std::nullopt},
    {"alarm", false, std::nullopt},
    {"animal", false, std::nullopt},
    {"bells", true, QStringList{"bell"}},
    {"bleep", false, std::nullopt},
    {"cartoon", false, std::nullopt},
    {"crowd", false, std::nullopt},
    {"dialogue", false, std::nullopt},
    {"door", false, std::nullopt},
    {"Downlifter", false, std::nullopt},
    {"explosion", false, std::nullopt},
    {"foley", false, std::nullopt},
    {"grain", false, std::nullopt},
    {"gun", false, std::nullopt},
    {"money", false, std::nullopt},
    {"Riser", false, std::nullopt},
    {"sci-fi", false, std::nullopt},
    {"siren", false, std::nullopt},
    {"static", false, std::nullopt},
    {"Sweep", true, std::nullopt},
    {"textures", false, std::nullopt},
    {"train", false, std::nullopt},
    {"Uplifter", false, std::nullopt},
    {"vehicle", false, std::nullopt},
    {"weather", false, std::nullopt},
    {"Strings", true, QStringList{"Strs", "str", "string"}},
    {"upright", false, std::nullopt},
    {"balalaika", false, std::nullopt},
    {"banjo", false, std::nullopt},
    {"cello", false, std::nullopt},
    {"dulcimer", false, std::nullopt},
    {"erhu", false, std::nullopt},
    {"guzheng", false, std::nullopt},
    {"harp", false, std::nullopt},
    {"hurdy gurdy", false, std::nullopt},
    {"koto", false, std::nullopt},
    {"mandolin", true, QStringList{"mando"}},
    {"nyckelharpa", false, std::nullopt},
    {"oud", false, std::nullopt},
    {"pipa", false, std::nullopt},
    {"shamisen", false, std::nullopt},
    {"sitar", false, std::nullopt},
    {"viola", false, std::nullopt},
    {"violin", false, std::nullopt},
    {"vocal", true, QStringList{"Vox", "vocs", "voice", "vocals", "voxes", "voices", "voc"}},
    {"verse", false, std::nullopt},
    {"Growl", false, std::nullopt},
    {"falsetto", false, std::nullopt},
    {"LV", false, std::nullopt},
    {"whisper", false, std::nullopt},
    {"woodwind", true, QStringList{"woodwinds"}},
    {"tenor", false, std::nullopt},
    {"bagpipes", true, QStringList{"Bagpipe"}},
    {"clarinet", false, std::nullopt},
    {"flute", true, QStringList{"pan flute"}},
    {"harmonica", false, std::nullopt},
    {"oboe", false, std::nullopt},
    {"bassoon", false, std::nullopt},
    {"Sax", true, QStringList{"Saxophone"}},
    };
    return entries;
}

// A shared phrase comes back in lower case, a dictionary hit in the spelling of its entry. ""
// means that nothing suitable is shared.
QString haveNamingRepetition(const QList<AudioFile> &files)
{
    // A single file would have every phrase in common with itself.
    if (files.size() < 2)
        return {};

    QList<QStringList> tokenLists;
    for (const AudioFile &file : files)
        tokenLists.append(fileTokens(file));
    logDebug(QStringLiteral("names ") + tokenListsText(tokenLists));

    // A phrase common to all files occurs in the first one, so its
    // enumeration gives the order. The other files only narrow it down,
    // and once nothing is left the rest need not be read.
    const QStringList firstPhrases = phrases(tokenLists.first());
    // Starts with all phrases of the first file and can only shrink. A file whose name yields no
    // tokens empties it.
    QSet<QString> common(firstPhrases.cbegin(), firstPhrases.cend());
    for (qsizetype i = 1; i < tokenLists.size() && !common.isEmpty(); ++i) {
        const QStringList list = phrases(tokenLists[i]);
        // A set keeps the test for each remaining phrase quick; the order of this file's phrases
        // does not matter.
        const QSet<QString> phraseSet(list.cbegin(), list.cend());
        common.removeIf([&](const QString &phrase) { return !phraseSet.contains(phrase); });
    }
    QStringList candidates;
    // The list is walked instead of `common`, because a QSet has no defined order and the choice
    // between equally long phrases would then vary.
    for (const QString &phrase : firstPhrases) {
        if (!common.contains(phrase))
            continue;
        // One dictionary word is enough to drop the whole phrase: of "mysong", "kick" and "mysong
        // kick" only "mysong" stays.
        const QStringList words = phrase.split(u' ');
        const bool hasDictionaryWord = std::any_of(words.cbegin(), words.cend(),
                                                   [](const QString &w) { return dictionaryWords().contains(w); });
        // A single word needs at least three characters, which keeps out short tokens such as "01"
        // or "l". A phrase with a blank passes at any length.
        if (!hasDictionaryWord && (phrase.contains(u' ') || phrase.size() > 2))
            candidates.append(phrase);
    }

    if (!candidates.isEmpty()) {
        // Length is counted in characters, not words. The stable sort leaves phrases of equal
        // length in the order in which the first file has them.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const QString &a, const QString &b) { return a.size() > b.size(); });
        // A phrase of several words wins over a longer single word. "neverending_kick_take_two_1"
        // and "neverending_snare_take_two_2" share "neverending" (11 characters) and "take two"
        // (8), and "take two" is returned.
        for (const QString &candidate : candidates)
            if (candidate.contains(u' '))
                return candidate;
        // Only single words are left here, so the longest is taken.
        return candidates.first();
    }

    for (const auto &entry : namingDictionary()) {
        const QStringList words = entryWords(entry);
        // The files need not share the same word, only the same entry: "gtr_1" and "guitar_2" have
        // no token in common, yet both match "guitar". Whole tokens are compared, so "guitar2"
        // would not match.
        const bool everyFile = std::all_of(tokenLists.cbegin(), tokenLists.cend(), [&](const QStringList &tokens) {
            return std::any_of(words.cbegin(), words.cend(), [&](const QString &w) { return tokens.contains(w); });
        });
        if (everyFile)
            return entry.name;
    }
    return {};
}

} // namespace velto
