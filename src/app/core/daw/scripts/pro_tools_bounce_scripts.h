#pragma once

#include <QString>

// AppleScript texts used while Pro Tools bounces: the scan of its windows
// for a running bounce, the Escape that stops one, and the watcher that
// answers the metadata prompt of an MP3 bounce.
namespace velto::scripts {

// Marks a scan that found a bounce window (in Pro Tools, the window's texts
// follow it); Logic's bounce probe logs it too.
inline constexpr char16_t kBouncingMarker[] = u"@@@BOUNCING@@@";
// Marks a scan that found no bounce window, in Pro Tools and in Logic.
inline constexpr char16_t kBounceDoneMarker[] = u"@@@DONE@@@";

// Looks through Pro Tools' windows other than Edit and Mix for static texts
// (of the window and of its groups) holding "Bouncing" or "Time Remaining";
// logs kBouncingMarker followed by the first such window's texts joined with
// blanks, or kBounceDoneMarker when there is none.
QString bounceScanScript();

// Brings Pro Tools to the front and presses Escape, which stops a bounce.
QString stopBounceScript();

// For up to 30 s, every 0.3 s: on the first sheet of Pro Tools' front window
// (or, without sheets, the first dialog window) clicks "OK", else "Done",
// else "Export", else presses Return, and ends.
QString buildConfirmMp3MetadataScript();

} // namespace velto::scripts
