/*
 * Holds the built-in colour grid and the category templates that point into it. A template stores
 * a row and a column, not a colour, and InstrumentClassNotifier turns them into ARGB through
 * categoryPaletteColor when it is constructed. It also looks up the member ids among the known
 * instrument types, so the spelling of an id decides which type a category gets. The data is
 * constant, so calls may come in any order.
 */
#include "state/category_templates.h"

namespace velto {

namespace {

// One column is one hue, and it darkens from row 0 to row 2: column 0 goes from 0xFF2D2FF3 through
// 0xFF201D94 to 0xFF171052. Templates refer to cells by position, so moving a value recolours the
// templates that use its cell.
const quint32 kPalette[3][23] = {
    {0xFF2D2FF3, 0xFF5230F3, 0xFF8331F3, 0xFFC034F4, 0xFFBE28B3, 0xFFBD1F7A, 0xFFBD1949, 0xFFBC1516,
     0xFFBD1916, 0xFFBB471B, 0xFFB97C25, 0xFFB5BC31, 0xFF74BC2F, 0xFF33BE2E, 0xFF00BE2D, 0xFF00BE2D,
     0xFF00BE53, 0xFF00BB80, 0xFF00BBB8, 0xFF00B9F8, 0xFF077AF5, 0xFF1F43F4, 0xFF202FF3},
    {0xFF201D94, 0xFF331D94, 0xFF501E94, 0xFF6E1F95, 0xFF761B7A, 0xFF751559, 0xFF74113C, 0xFF740C11,
     0xFF741111, 0xFF732A14, 0xFF724718, 0xFF7D7421, 0xFF57741F, 0xFF36741F, 0xFF11741E, 0xFF00741E,
     0xFF007432, 0xFF007449, 0xFF008072, 0xFF008297, 0xFF005E96, 0xFF133E94, 0xFF182194},
    {0xFF171052, 0xFF201052, 0xFF2E1152, 0xFF3C1152, 0xFF45104B, 0xFF410C38, 0xFF41082A, 0xFF41040F,
     0xFF410E0F, 0xFF401A10, 0xFF402712, 0xFF4E4317, 0xFF394015, 0xFF284115, 0xFF194115, 0xFF034214,
     0xFF00411E, 0xFF004129, 0xFF004F43, 0xFF004F53, 0xFF0A3E53, 0xFF102E52, 0xFF122052},
};

} // namespace

// The indices are not checked: row must be 0 to 2 and column 0 to 22. Drums, with row 1 and column
// 12, gets 0xFF57741F.
quint32 categoryPaletteColor(int row, int column)
{
    return kPalette[row][column];
}

Json categoryPalette()
{
    Json rows = Json::array();
    for (const auto &row : kPalette) {
        Json r = Json::array();
        // The colour stays unsigned: its alpha byte FF sets the top bit, which would make a signed
        // 32-bit value negative.
        for (quint32 c : row)
            r.push_back(c);
        rows.push_back(std::move(r));
    }
    Json map = Json::object();
    map["colors"] = std::move(rows);
    return map;
}

const QList<CategoryTemplate> &categoryTemplates()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and callers may hold it.
    static const QList<CategoryTemplate> templates = [] {
        auto ids = [](std::initializer_list<const char16_t *> raw) {
            QStringList out;
            // Without a length, fromUtf16 reads up to the terminating null, so plain u"" literals
            // are enough here.
            for (const char16_t *s : raw)
                out << QString::fromUtf16(s);
            return out;
        };
        // The order here is the order of the categories made from the templates. Cells may repeat:
        // Room, Sample and Mix share row 2, column 22.
        return QList<CategoryTemplate>{
            {QStringLiteral("Percussion"), 2, 12,
             ids({u"Percussion", u"Cymbal", u"Shaker", u"Bell", u"Tambourine", u"Conga", u"Chime", u"Bongo",
                  u"Cabasa", u"Clave", u"Cowbell", u"Maraca", u"Triangle", u"Wood block", u"Marimba", u"Xylophone",
                  u"Guasa", u"Cunono", u"Paliteo", u"Bombo", u"Darbuka", u"Tubular bells", u"Stomps", u"Pandeirola",
                  u"Afox\u00e9", u"Cuica", u"Cajon", u"Llenties", u"Timpani", u"Guiro", u"Castanet", u"Vibraphone",
                  u"Glockerenspiel", u"Pandero", u"Agogo", u"Ocarina"})},
            {QStringLiteral("Drums"), 1, 12,
             ids({u"Drums", u"Overhead", u"Kick", u"Snare", u"HiHat", u"Ride", u"Tom", u"Clap", u"Crash",
                  u"Rimshot"})},
            {QStringLiteral("Bass"), 0, 20, ids({u"Bass", u"Bass synth"})},
            {QStringLiteral("Guitars"), 1, 14,
             ids({u"Guitar", u"Acoustic Guitar", u"Electric Guitar", u"Dobro", u"Lap steel", u"Ukulele"})},
            {QStringLiteral("Synth"), 1, 4, ids({u"Synth"})},
            {QStringLiteral("Keyboards"), 0, 4,
             ids({u"Piano", u"Keyboard", u"Hammond", u"Clavinet", u"Mellotron", u"Wurlitzer", u"Grand Piano",
                  u"Rhodes", u"Electric Piano", u"Organ", u"Electric Organ", u"Harpsichord"})},
            {QStringLiteral("Brass"), 2, 1,
             ids({u"Trumpet", u"Brass", u"Trombone", u"French Horn", u"Flugelhorn", u"Tuba", u"Bass tuba",
                  u"Horns"})},
            {QStringLiteral("Strings"), 2, 2,
             ids({u"Strings", u"Violin", u"Viola", u"Cello", u"Harp", u"Double Bass", u"Banjo", u"Mandolin",
                  u"Dulcimer", u"Balalaika", u"Guzheng", u"Koto", u"Shamisen", u"Pipa", u"Erhu", u"Nyckelharpa",
                  u"Hurdy Gurdy", u"Oud", u"Sitar"})},
            {QStringLiteral("Vocals"), 0, 8, ids({u"Vocal", u"Adlib", u"Whistle"})},
            {QStringLiteral("Backing Vocal"), 0, 9, ids({u"Backing vocal"})},
            {QStringLiteral("Woodwinds"), 1, 2,
             ids({u"Flute", u"Woodwind", u"Bass Flute", u"Clarinet", u"Oboe", u"Bassoon", u"Bagpipes",
                  u"Harmonica", u"Sax"})},
            {QStringLiteral("SFX"), 0, 11, ids({u"SFX"})},
            {QStringLiteral("Room"), 2, 22, ids({u"Room"})},
            {QStringLiteral("Sample"), 2, 22, ids({u"Sample"})},
            {QStringLiteral("Mix"), 2, 22, ids({u"Mix"})},
        };
    }();
    return templates;
}

} // namespace velto
