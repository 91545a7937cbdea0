/*
 * Turns the raw error details of the Logic helper into sentences a user can act on, and builds the
 * messages of the two Logic exceptions from them. A detail enters logicErrorText, loses its helper
 * prefix and goes to one of three readers: preparation step, Mixer layout or known phrase. A
 * reader that does not recognise it returns nothing, and the generic sentence takes its place. The
 * texts are matched word for word, so a changed wording on the helper's side ends in that generic
 * sentence.
 */
#include "core/daw/logic/logic_export_errors.h"

#include <QRegularExpression>

namespace velto {

namespace {

const QString kHelperPrefix = QStringLiteral("AX helper: ");
const QString kGeneric = QStringLiteral("Something went wrong while controlling Logic.");
const QString kStopped = QStringLiteral("Logic export stopped: ");

// The bracketed item list of a preparation step's text, without the
// accessibility role marks (" [AXWindow]"), backslashes and quotes.
QString stepItems(const QString &stepText)
{
    // The first "[" and the last "]" are taken because role marks inside the list have brackets
    // too. For `left open: ["EQ [AXWindow]"]` the cut gives `"EQ [AXWindow]"`, and the removals
    // below leave `EQ`.
    const qsizetype open = stepText.indexOf(u'[');
    const qsizetype close = stepText.lastIndexOf(u']');
    // A missing "]" gives -1 for `close`, so the second test covers that case as well.
    if (open < 0 || open >= close)
        return {};
    // The pattern takes the space before the bracket along, otherwise a blank would stay behind
    // each name inside its quotes.
    static const QRegularExpression roleMark(QStringLiteral(" \\[AX\\w+\\]"));
    QString items = stepText.mid(open + 1, close - open - 1);
    items.remove(roleMark);
    items.remove(u'\\');
    items.remove(u'"');
    return items.trimmed();
}

// The step is compared as a whole word, so "1" and "1b" cannot be mixed up whatever the order of
// the tests. Steps 1, 1b and 3 show the item list and leave out its punctuation when it is empty.
// An unknown step returns nothing, which makes the caller use the generic text.
std::optional<QString> preparePrintText(const QString &step, const QString &stepText)
{
    const QString items = stepItems(stepText);
    if (step == u"0")
        return QStringLiteral("The Logic project window could not be restored from the Dock. Click "
                              "the project in the Dock and retry.");
    if (step == u"1")
        return QStringLiteral("Some plug-in or editor windows could not be closed") +
               (items.isEmpty() ? QString() : QStringLiteral(": ") + items) +
               QStringLiteral(". Close them and retry.");
    if (step == u"1b")
        return QStringLiteral("A side panel could not be closed") +
               (items.isEmpty() ? QString() : QStringLiteral(": ") + items) +
               QStringLiteral(". Close it from Logic's View menu and retry.");
    if (step == u"2")
        return QStringLiteral("The Mixer could not be opened. Open it from View > Show Mixer and retry.");
    if (step == u"3b")
        return QStringLiteral("The Mixer channel labels could not be turned on. Turn on Type and "
                              "Number Label from the Mixer's View > Channel Strip Components menu "
                              "and retry.");
    if (step == u"3")
        return QStringLiteral("The Mixer could not be set to the All view with all filters on") +
               (items.isEmpty() ? QString() : QStringLiteral(" (") + items + u')') +
               QStringLiteral(". Turn them on in the Mixer and retry.");
    if (step == u"4")
        return QStringLiteral("The Solo/Mute buttons could not be brought into view. Make the Logic "
                              "window taller and retry.");
    return std::nullopt;
}

// Expects a detail that says the Mixer is not the last panel, since the last panel is named as the
// one covering it. "Layout: Tracks | Mixer | Piano Roll" gives "covered by the Piano Roll panel";
// "Layout: Tracks" gives the "not open" text.
QString mixerLayoutText(const QString &detail)
{
    static const QString layoutMark = QStringLiteral("Layout: ");
    const qsizetype at = detail.lastIndexOf(layoutMark);
    // Without the mark the whole detail is split instead. "Mixer" must equal one complete piece,
    // so the word inside a sentence does not count as an open Mixer.
    const QString layout = at < 0 ? detail : detail.mid(at + layoutMark.size());
    const QStringList panels = layout.split(QStringLiteral(" | "));
    if (panels.contains(QStringLiteral("Mixer")))
        return QStringLiteral("The Mixer is covered by the ") + panels.last() +
               QStringLiteral(" panel. Close it from Logic's View menu and retry.");
    return QStringLiteral("The Mixer is not open. Open it from View > Show Mixer and retry.");
}

std::optional<QString> knownDetailText(const QString &detail)
{
    // These details are matched by their beginning, so text that follows the known phrase does not
    // matter. The table below needs the whole detail to be equal.
    if (detail.startsWith(QStringLiteral("Bounce range not set")))
        return QStringLiteral("The time range could not be set in Logic's Bounce window. Check Start "
                              "and End in the Time range card and retry.");
    if (detail.startsWith(QStringLiteral("Bounce window did not open")) ||
        detail.startsWith(QStringLiteral("File > Bounce")))
        return QStringLiteral("Logic's Bounce window could not be opened. Close any open dialog in "
                              "Logic and retry.");
    struct Exact {
        const char16_t *detail;
        const char16_t *text;
    };
    static const Exact exact[] = {
        {u"Logic is in Simplified Mode",
         u"Logic is in Simplified Mode, which hides the Mixer controls Velto needs. Turn on Logic "
         u"Pro > Settings > Advanced > Enable Complete Features and retry."},
        {u"Logic Pro is not in front", u"Logic could not be brought to the front. Click on Logic and retry."},
        {u"Logic Pro is not running", u"Logic Pro is not running. Open your project in Logic and retry."},
        {u"Accessibility permission not granted",
         u"Velto has no Accessibility permission. Enable it in System Settings > Privacy & "
         u"Security > Accessibility, then retry."},
        {u"Logic Tracks window not found",
         u"The Logic project window was not found. Make sure a project is open, then retry."},
        {u"local server not reachable",
         u"Velto's local server is not responding. Restart Kestro and retry."},
        {u"AX helper not available", u"Velto's Logic helper is not available. Restart Kestro and retry."},
        {u"no response", u"Velto's Logic helper stopped responding. Restart Kestro and retry."},
    };
    for (const auto &e : exact)
        if (detail == QStringView(e.detail))
            return QString::fromUtf16(e.text);
    return std::nullopt;
}

} // namespace

// Example: "AX helper: preparePrint step 2: no window" loses its prefix, is read as step "2" and
// gives the "Mixer could not be opened" text followed by " (preparePrint step 2: no window)". The
// brackets show the detail without the prefix.
QString logicErrorText(const QString &rawDetail)
{
    const QString detail =
        rawDetail.startsWith(kHelperPrefix) ? rawDetail.mid(kHelperPrefix.size()) : rawDetail;
    std::optional<QString> text;
    static const QRegularExpression step(QStringLiteral("\\ApreparePrint step (\\w+): (.*)\\z"));
    // The first branch that fits decides alone: a step that preparePrintText does not know goes
    // straight to the generic text and is not tried against the known phrases.
    if (const auto m = step.match(detail); m.hasMatch())
        text = preparePrintText(m.captured(1), m.captured(2));
    else if (detail.startsWith(QStringLiteral("Mixer is not the last panel.")))
        text = mixerLayoutText(detail);
    else
        text = knownDetailText(detail);
    return text.value_or(kGeneric) + QStringLiteral(" (") + detail + u')';
}

// The message holds the user text, while detail() keeps the string exactly as received, helper
// prefix included.
LogicPrepareException::LogicPrepareException(const QString &detail)
    : VeltoError(kStopped + logicErrorText(detail)), m_detail(detail)
{
}

namespace {
// A detail means the request as a whole failed, so it takes precedence and the track names are not
// shown. Without one, "mute" with Bass and Kick ends in "could not mute these tracks in the Mixer:
// Bass, Kick." The action is placed directly before "the tracks" or "these tracks", so it has to
// read well there, as "clear solo on" does.
QString stripActionText(const QString &action, const QStringList &failedTracks,
                        const std::optional<QString> &detail)
{
    if (detail)
        return kStopped + QStringLiteral("Velto could not ") + action + QStringLiteral(" the tracks. ") +
               logicErrorText(*detail);
    return kStopped + QStringLiteral("Velto could not ") + action +
           QStringLiteral(" these tracks in the Mixer: ") + failedTracks.join(QStringLiteral(", ")) + u'.';
}
} // namespace

LogicStripActionException::LogicStripActionException(const QString &action,
                                                     const QStringList &failedTracks,
                                                     const std::optional<QString> &detail)
    : VeltoError(stripActionText(action, failedTracks, detail)), m_action(action),
      m_failedTracks(failedTracks), m_detail(detail)
{
}

} // namespace velto
