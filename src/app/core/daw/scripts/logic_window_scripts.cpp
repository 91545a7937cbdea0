/*
 * Turns export settings into AppleScript texts that operate Logic Pro through System Events;
 * nothing is run here. Small mapping functions turn enums and numbers into menu positions or
 * control texts, the script builders put them into raw templates, and systemEvents wraps the
 * result in the tell blocks that address Logic's process. No state is kept between calls: a script
 * looks its window up again, so what links the steps is what Logic shows at that moment. For a PCM
 * bounce that means destinations and mode first, then the file settings, then the save panel.
 * Controls are found by their English titles or current values, so another interface language
 * would not match.
 */
#include "core/daw/scripts/logic_window_scripts.h"

#include "core/daw/scripts/pro_tools_bounce_scripts.h"
#include "core/daw/scripts/pro_tools_io_scripts.h"
#include "core/services/applescript_runner.h"

namespace velto::scripts {

namespace {

// Decodes as UTF-8 because some templates hold characters outside ASCII, such as the one-character
// ellipsis in the menu title "Audio…", which has to match exactly.
QString text(const char *source) { return QString::fromUtf8(source); }
// Makes numbers strings so that they can go into one multi-argument arg() call together with
// texts; a bare int after the first argument would be taken as a field width.
QString number(int value) { return QString::number(value); }

// Put in front of scripts that need Logic at the front, above all those that press keys: System
// Events sends keystrokes to the frontmost application, whatever process block they stand in.
const char *const kActivate = R"(tell application "Logic Pro"
	reopen
	activate
end tell
)";

// Names the Tracks area's track list `trackList` (missing value when the
// project window shows none).
const char *const kFindTrackList = R"(		set tracksWindow to first window whose name contains "- Tracks"
		set trackList to missing value
		repeat with candidateGroup in (groups of tracksWindow)
			try
				set tracksGroup to last group of candidateGroup whose description is "Tracks"
				set outerSplit to first splitter group of tracksGroup
				set header to group 1 of scroll area 1 of splitter group 2 of outerSplit
				if description of header is "Tracks header" then
					set trackList to header
					exit repeat
				end if
			end try
		end repeat
)";

// The body has to be complete lines ending in a newline, since the closing "end tell" is appended
// directly. Handlers and kActivate must stay outside, at the top level of the script; from inside,
// a handler is reached with "my", as in "my veltoJoin(...)".
QString systemEvents(const QString &body)
{
    return text("tell application \"System Events\"\n\ttell process \"Logic Pro\"\n") + body +
           text("\tend tell\nend tell\n");
}

} // namespace

// The result is a one-based position in the mode pop-up's menu, so it depends on the order of the
// items there and not on their titles. There is no default label, which lets the compiler warn
// about a new enumerator; until it has a case, it yields 1.
int logicMethodItem(Method method)
{
    switch (method) {
    case Method::offline:
        return 2;
    case Method::online:
        return 3;
    case Method::auto_:
        break;
    }
    return 1;
}

// Works like logicMethodItem: a position, with 1 for off and for values without a case. Both the
// bounce window and the export dialog click the normalize item by position.
int logicNormalizeItem(Normalize normalize)
{
    switch (normalize) {
    case Normalize::overload:
        return 2;
    case Normalize::on:
        return 3;
    case Normalize::off:
        break;
    }
    return 1;
}

// The scripts look for a menu item whose name contains this text, so the digits suffice and the
// item's wording around them does not matter.
QString logicBitDepthText(int bitDepth) { return QString::number(bitDepth).left(2); }

// Two digits match whether a rate is written in Hz or in kHz: 44100 gives "44", found in both
// "44100" and "44.1 kHz". They still tell the usual rates apart: 48000, 88200, 96000, 176400 and
// 192000 give "48", "88", "96", "17" and "19".
QString logicSampleRateText(int sampleRate) { return QString::number(sampleRate).left(2); }

// Used as the exact title of a menu item, unlike the bit depth and sample rate texts, so the
// spelling must equal Logic's own. Formats other than aiff fall to "WAVE".
QString logicFileTypeText(AudioFormat format)
{
    return format == AudioFormat::aiff ? QStringLiteral("AIFF") : QStringLiteral("WAVE");
}

// Also an exact menu title. Mono is the one case that gives "Split"; other channel values give
// "Interleaved".
QString logicChannelFormatText(Channel channel)
{
    return channel == Channel::mono ? QStringLiteral("Split") : QStringLiteral("Interleaved");
}

// The stereo rate comes first and the mono rate second, while buildSetMp3ParametersScript takes
// mono first. A caller has to pass second, then first; for high that is "160", "320".
std::pair<QString, QString> logicMp3BitRates(MP3Quality quality)
{
    switch (quality) {
    case MP3Quality::medium:
        return {QStringLiteral("192"), QStringLiteral("96")};
    case MP3Quality::low:
        return {QStringLiteral("128"), QStringLiteral("64")};
    case MP3Quality::high:
        break;
    }
    return {QStringLiteral("320"), QStringLiteral("160")};
}

// Both lists are read from the same UI elements in the same order, so entry n of the flags belongs
// to entry n of the names. When the track list was not found, trackList is missing value, the
// first read fails inside the try and nothing is logged; a missing Tracks window is an error of
// the whole script, because that lookup stands outside any try.
QString logicSelectedTracksScript()
{
    return listJoinHandler() + systemEvents(text(kFindTrackList) + text(R"(		try
			log (my veltoJoin(description of text field 1 of every UI element of trackList))
			log (my veltoJoin(selected of every UI element of trackList))
		end try
)"));
}

// The pop-up is recognised by its value holding "kHz". The request covers every such pop-up, so
// what is logged is an AppleScript list, normally of one item, and not plain text. Reading comes
// before the click on button 1, which closes the dialog.
QString logicSampleRateScript()
{
    return systemEvents(text(R"(		click menu item "Audio…" of menu 1 of menu item "Project Settings" of menu 1 of menu bar item "File" of menu bar 1
		set settingsDialog to first window whose (role description is "dialog") and (title contains "Project Settings")
		log (value of every pop up button of tab group 1 of settingsDialog whose value contains "kHz")
		click button 1 of settingsDialog
)"));
}

// Expects the Bounce window to be open already; its first line looks the window up and fails
// without it. secondCycle and audioTail must be 0 or 1, because they are compared with a check
// box's value.
QString buildOpenBouncePcmScript(int modeItem, int secondCycle, int audioTail, int normalizeItem)
{
    // A click toggles a check box, so rows 1 to 3 are first cleared and row 1 is then clicked
    // once; clicking it without clearing could switch PCM off. The try in the loop passes over
    // rows without a check box. The other boxes are clicked when their value differs: with
    // audioTail 1, a box at 0 gets one click and a box at 1 gets none. The second-cycle box may be
    // absent, hence its own try.
    const QString body = text(R"(		set bounceWindow to first window whose name contains "Bounce"
		set destinations to table 1 of scroll area 1 of bounceWindow
		repeat with rowIndex from 1 to 3
			try
				set destinationBox to checkbox 1 of UI element 1 of row rowIndex of destinations
				if value of destinationBox is 1 then click destinationBox
			end try
		end repeat
		click checkbox 1 of UI element 1 of row 1 of destinations
		set modePopup to first pop up button of bounceWindow whose value is "Offline" or value is "Realtime" or value is "Automatic"
		click modePopup
		click menu item %1 of menu 1 of modePopup
		try
			set cycleBox to first checkbox of bounceWindow whose title contains "Bounce 2nd"
			if value of cycleBox is not %2 then click cycleBox
		end try
		set tailBox to first checkbox of bounceWindow whose title is "Include Audio Tail"
		if value of tailBox is not %3 then click tailBox
		set tempoBox to first checkbox of bounceWindow whose title contains "Tempo Information"
		if value of tempoBox is 0 then click tempoBox
		delay 0.4
		set normalizePopup to first pop up button of bounceWindow whose name contains "Normalize"
		click normalizePopup
		click menu item %4 of menu 1 of normalizePopup
		delay 0.4
)")
                             .arg(number(modeItem), number(secondCycle), number(audioTail), number(normalizeItem));
    return text(kActivate) + systemEvents(body);
}

// fileType and format have to be exact menu titles, whereas bitDepth and sampleRate may be parts
// of one, and the first item containing them is taken. The Bounce window must be open with its PCM
// settings showing in group 1.
QString buildSetPcmParamsScript(const QString &fileType, const QString &bitDepth, const QString &sampleRate,
                                const QString &format, int addToProject)
{
    // Pop-ups are found through the values they can currently show, so a value missing from a
    // filter would make that lookup fail. The pauses give a menu time to close before the next
    // control is looked up. Filling the placeholders in one arg() call keeps a "%2" inside an
    // inserted text from being replaced in turn.
    const QString body = text(R"(		set bounceGroup to group 1 of (first window whose name contains "Bounce")
		set typePopup to first pop up button of bounceGroup whose value is "AIFF" or value is "WAVE" or value is "CAF"
		click typePopup
		click menu item %1 of menu 1 of typePopup
		delay 0.4
		set depthPopup to first pop up button of bounceGroup whose value contains "bit"
		click depthPopup
		click (first menu item of menu 1 of depthPopup whose name contains %2)
		delay 0.4
		set ratePopup to first pop up button of bounceGroup whose value contains "kHz" or value contains "00"
		click ratePopup
		click (first menu item of menu 1 of ratePopup whose name contains %3)
		delay 0.4
		set formatPopup to first pop up button of bounceGroup whose value is "Split" or value is "Interleaved"
		click formatPopup
		click menu item %4 of menu 1 of formatPopup
		delay 0.4
		set addBox to first checkbox of bounceGroup whose title is "Add to Project"
		if value of addBox is not %5 then click addBox
		delay 0.4
)")
                             .arg(appleScriptString(fileType), appleScriptString(bitDepth),
                                  appleScriptString(sampleRate), appleScriptString(format), number(addToProject));
    return systemEvents(body);
}

// Does not bring Logic to the front, since it works by clicks alone and sends no keys. Both rates
// are matched as parts of menu item names.
QString buildSetMp3ParametersScript(const QString &monoRate, const QString &stereoRate)
{
    // MP3 in row 2 is switched on before PCM in row 1 is switched off, so the two are at no moment
    // both off. The loop variable is a reference to a list item, and "contents of" turns it into
    // the text the filter needs. The two bit-rate pop-ups look alike and are told apart by
    // position: the last is mono, the first stereo. AppleScript ignores case when comparing, so
    // the filter "high" also finds "Highest".
    const QString body = text(R"(		set bounceWindow to first window whose name contains "Bounce"
		set destinations to table 1 of scroll area 1 of bounceWindow
		set mp3Box to checkbox 1 of UI element 1 of row 2 of destinations
		if value of mp3Box is 0 then click mp3Box
		try
			set pcmBox to checkbox 1 of UI element 1 of row 1 of destinations
			if value of pcmBox is 1 then click pcmBox
		end try
		set bounceGroup to group 1 of bounceWindow
		repeat with boxTitle in {"Use Variable Bit", "Use best encoding", "Filter frequencies below 10 Hz"}
			set optionBox to first checkbox of bounceGroup whose title contains (contents of boxTitle)
			if value of optionBox is 0 then
				click optionBox
				delay 0.4
			end if
		end repeat
		set monoPopup to last pop up button of bounceGroup whose value contains "kbit/s"
		click monoPopup
		click (first menu item of menu 1 of monoPopup whose name contains %1)
		delay 0.4
		set stereoPopup to first pop up button of bounceGroup whose value contains "kbit/s"
		click stereoPopup
		click (first menu item of menu 1 of stereoPopup whose name contains %2)
		delay 0.4
		set qualityPopup to last pop up button of bounceGroup whose value contains "high" or value contains "medium" or value contains "low"
		click qualityPopup
		click menu item "Highest" of menu 1 of qualityPopup
		delay 0.4
		set stereoModePopup to last pop up button of bounceGroup whose value is "Joint Stereo" or value is "Normal"
		click stereoModePopup
		click menu item "Joint Stereo" of menu 1 of stereoModePopup
		delay 0.4
)")
                             .arg(appleScriptString(monoRate), appleScriptString(stereoRate));
    return systemEvents(body);
}

// The OK loop ends when the click fails, which means the button has gone and the save panel can be
// filled. The go-to sheet gets 25 tries 0.2 s apart, about 5 s, and if it is missing the script
// stops with an error before any Return is pressed. The folder is written up to five times until
// it reads back unchanged. After the sheet has closed, the file name is compared again and
// restored if the sheet altered it. The name field and the button are looked for in the window,
// then in its UI element 1.
QString buildStartBounceScript(const QString &fileName, const QString &folder)
{
    // The go-to sheet is polled for rather than waited for: a sheet that
    // opens late, still holding the last imported file's path, would have
    // that file chosen by a later Return and its name copied into the save
    // name.
    const QString body = text(R"(		set fileName to %1
		set folderPath to %2
		set bounceWindow to first window whose name contains "Bounce"
		repeat
			try
				click (first button of bounceWindow whose title is "OK")
			on error
				exit repeat
			end try
			delay 0.2
		end repeat
		delay 0.4
		try
			set nameField to first text field of bounceWindow whose description is "text field"
		on error
			set nameField to first text field of UI element 1 of bounceWindow whose description is "text field"
		end try
		set value of nameField to fileName
		delay 0.3
		keystroke "g" using {command down, shift down}
		set goField to missing value
		repeat 25 times
			try
				set goField to first UI element of sheet 1 of bounceWindow whose description is "text field"
				exit repeat
			end try
			delay 0.2
		end repeat
		if goField is missing value then error "Bounce: go-to sheet not found"
		repeat 5 times
			set value of goField to folderPath
			delay 0.2
			if value of goField is folderPath then exit repeat
		end repeat
		key code 36
		repeat 25 times
			if not (exists sheet 1 of bounceWindow) then exit repeat
			delay 0.2
		end repeat
		if value of nameField is not fileName then
			set value of nameField to fileName
			delay 0.3
		end if
		key code 36
		delay 0.4
		try
			click (first button of bounceWindow whose title is "Bounce")
		on error
			click (first button of UI element 1 of bounceWindow whose title is "Bounce")
		end try
)")
                             .arg(appleScriptString(fileName), appleScriptString(folder));
    // Activation is required here: Command-Shift-G and the Return key would otherwise reach
    // whichever application is at the front.
    return text(kActivate) + systemEvents(body);
}

// The failing window lookup is the signal itself: "on error" logs the done marker, so one run
// gives one of the two markers. Being a single look without waiting, it has to be run repeatedly
// to follow a bounce.
QString logicBounceProbeScript()
{
    return systemEvents(text(R"(		try
			set bounceProgress to first window whose name contains "Logic Pro"
			log )") + appleScriptString(QString::fromUtf16(kBouncingMarker)) + text(R"(
		on error
			log )") + appleScriptString(QString::fromUtf16(kBounceDoneMarker)) + text(R"(
		end try
)"));
}

// The button's value is compared as text, "on" or "off", and clicked when it differs, so repeated
// calls with the same argument do not toggle it back. The mixer is taken to be the last UI element
// of the Tracks window; if it or the Click strip is not there, the try lets the script end without
// an error and without a change.
QString buildClickStripMuteScript(bool muted)
{
    const QString body = text(R"(		try
			set mixerArea to last UI element of (first window whose name contains "- Tracks")
			repeat with strip in (UI elements of UI element 2 of mixerArea)
				if description of strip is "Click" then
					set muteButton to first button of strip whose description is "mute"
					if (value of muteButton as text) is not %1 then
						set focused of muteButton to true
						click muteButton
					end if
					exit repeat
				end if
			end repeat
		end try
)")
                             .arg(appleScriptString(muted ? QStringLiteral("on") : QStringLiteral("off")));
    return systemEvents(body);
}

// The Edit menu is opened first and its item looked up 0.1 s later. Without a mixer the script
// ends quietly, so success does not prove that anything was deselected.
QString logicDeselectAllScript()
{
    return systemEvents(text(R"(		try
			set mixerArea to last UI element of (first window whose name contains "- Tracks")
			set editButton to first menu button of group 1 of UI element 1 of mixerArea whose accessibility description contains "Edit"
			click editButton
			delay 0.1
			click (first menu item of menu 1 of editButton whose name contains "Deselect All")
		end try
)"));
}

// Names are compared whole but without regard to case, as AppleScript does by default, and several
// rows bearing a target name are all selected. The script logs the joined names of the rows, then
// "ALL SELECTED" if no row was found unselected.
QString buildSelectTracksScript(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << appleScriptString(name);
    // Builds an AppleScript list literal: Kick and Snare become {"Kick", "Snare"}, and no names
    // become {}, which matches no row. The arg() below applies to the first line alone, before the
    // other pieces are appended.
    const QString targets = u'{' + quoted.join(QStringLiteral(", ")) + u'}';
    // A plain click on a track's first radio button selects it alone, so
    // the selection is first brought down to one track, also when every
    // track was selected, and then made the targets exactly.
    const QString body = text(R"(		set targetNames to %1
)").arg(targets) + text(kFindTrackList) +
                         text(R"(		delay 0.3
		try
			repeat with trackRow in (UI elements of trackList)
				set expanders to (UI elements of trackRow whose help contains "Show or hide subtracks")
				if (count of expanders) > 0 then
					set expander to item 1 of expanders
					set clickCount to 1
					if value of expander is 1 then set clickCount to 2
					repeat clickCount times
						key down option
						click expander
						key up option
					end repeat
					exit repeat
				end if
				delay 0.1
			end repeat
		end try
		set trackRows to UI elements of trackList
		set trackNames to {}
		repeat with trackRow in trackRows
			set trackName to ""
			try
				set trackName to description of (first UI element of trackRow whose help contains "Name field.")
			end try
			set end of trackNames to trackName
		end repeat
		log (my veltoJoin(trackNames))
		set allSelected to true
		repeat with trackRow in trackRows
			if selected of trackRow is false then
				set allSelected to false
				click radio button 1 of trackRow
				exit repeat
			end if
			delay 0.1
		end repeat
		if allSelected then
			log "ALL SELECTED"
			if (count of trackRows) > 0 then click radio button 1 of item 1 of trackRows
		end if
		set firstDone to false
		repeat with i from 1 to count of trackRows
			if targetNames contains {item i of trackNames} then
				if firstDone then
					key down command
					click radio button 1 of item i of trackRows
					key up command
				else
					click radio button 1 of item i of trackRows
					set firstDone to true
				end if
			end if
			delay 0.1
		end repeat
)");
    // Stacks are expanded before the rows are read, since that changes the rows. One Option-click
    // on the first expander serves for the stacks together; if it is already open, two clicks
    // close and reopen them. A row whose name cannot be read adds "", keeping trackNames and
    // trackRows aligned by index. Then, with rows A, B, C, targets B and C, and A selected, B is
    // clicked to be alone, clicked again as the first target, and C is added with Command.
    // Command-click toggles, so C must not be selected beforehand.
    return listJoinHandler() + text(kActivate) + text("delay 0.1\n") + systemEvents(body);
}

// Goes through the menu bar of Logic's process, so unlike the single variant it needs no keystroke
// and no activation.
QString logicOpenExportMultiScript()
{
    return systemEvents(text(R"(		click menu item "Selection as Audio File…" of menu 1 of menu item "Export" of menu 1 of menu bar item "File" of menu bar 1
)"));
}

// Command-E acts on the window in front, so Logic is activated and its Tracks window raised before
// the key is pressed.
QString logicOpenExportSingleScript()
{
    return text(kActivate) + systemEvents(text(R"(		perform action "AXRaise" of (first window whose name contains "- Tracks")
		keystroke "e" using command down
		delay 0.1
)"));
}

// The dialog must already be open under the window name "Open". The int fields for check boxes
// must be 0 or 1, normalizeItem is a menu position, and fileType an exact menu title.
QString buildExportWithoutMasterScript(const ExportWithoutMasterValues &v)
{
    // The controls lie either in the window or in its UI element 1; where the range pop-up is
    // found decides dialogArea for the lookups after it. Controls inside a try may be absent, the
    // others stop the script. The name pattern is emptied with Command-A and Delete before the
    // custom text goes into the group's last field. The go-to shortcut is pressed again while no
    // sheet is there, up to five times, and Return is repeated until the sheet's field is gone.
    // Export is clicked until its button can no longer be found, at most five times.
    const QString body = text(R"(		set customText to %1
		set folderPath to %2
		set exportWindow to window "Open"
		try
			click button "Show Options" of exportWindow
		on error
			try
				click button "Show Options" of UI element 1 of exportWindow
			end try
		end try
		set dialogArea to exportWindow
		try
			set rangePopup to first pop up button of exportWindow whose value contains "Trim Silence at File End" or value contains "Export Cycle Range Only" or value contains "Extend File Length to Project End"
		on error
			set dialogArea to UI element 1 of exportWindow
			set rangePopup to first pop up button of dialogArea whose value contains "Trim Silence at File End" or value contains "Export Cycle Range Only" or value contains "Extend File Length to Project End"
		end try
		click rangePopup
		click (first menu item of menu 1 of rangePopup whose name contains "Extend")
		delay 0.4
		set typePopup to first pop up button of dialogArea whose value is "AIFF" or value is "WAVE" or value is "CAF"
		click typePopup
		click menu item %3 of menu 1 of typePopup
		delay 0.4
		set depthPopup to first pop up button of dialogArea whose value contains "bit"
		click depthPopup
		click (first menu item of menu 1 of depthPopup whose name contains %4)
		delay 0.4
		try
			set filesPopup to first pop up button of dialogArea whose value contains "One File per"
			click filesPopup
			click (first menu item of menu 1 of filesPopup whose name contains "Track")
			delay 0.4
		end try
		set bypassBox to first checkbox of dialogArea whose title contains "Bypass Effect"
		if value of bypassBox is not %5 then
			click bypassBox
			delay 0.4
		end if
		set tailBox to first checkbox of dialogArea whose title contains "Audio Tail"
		if value of tailBox is not %6 then
			click tailBox
			delay 0.4
		end if
		set automationBox to first checkbox of dialogArea whose title contains "Automation"
		if value of automationBox is not %7 then
			click automationBox
			delay 0.4
		end if
		try
			set infoBox to first checkbox of dialogArea whose title contains "Information"
			if value of infoBox is 0 then click infoBox
		end try
		set normalizePopup to first pop up button of dialogArea whose value is "Overload Protection Only" or value is "On" or value is "Off"
		click normalizePopup
		click menu item %8 of menu 1 of normalizePopup
		delay 0.4
		try
			set browserBox to first checkbox of dialogArea whose title contains "resulting files to Project Browser"
			if value of browserBox is not %9 then click browserBox
		end try
		set nameGroup to missing value
		repeat with candidateGroup in (groups of dialogArea)
			try
				if exists (first UI element of candidateGroup whose name contains "Drag elements to the field below") then
					set nameGroup to contents of candidateGroup
					exit repeat
				end if
			end try
		end repeat
		set patternField to first text field of nameGroup
		set focused of patternField to true
		delay 0.1
		keystroke "a" using command down
		key code 51
		delay 0.2
		set customField to last text field of nameGroup
		set focused of customField to true
		delay 0.1
		set value of customField to customText
		delay 0.2
		set focused of customField to false
		delay 0.4
		repeat 5 times
			if exists sheet 1 of exportWindow then
				set value of text field 1 of sheet 1 of exportWindow to folderPath
				exit repeat
			end if
			keystroke "g" using {command down, shift down}
			delay 0.3
		end repeat
		repeat 5 times
			if not (exists text field 1 of sheet 1 of exportWindow) then exit repeat
			key code 36
			delay 0.3
		end repeat
		delay 0.4
		repeat 5 times
			try
				click button "Export" of exportWindow
			on error
				try
					click button "Export" of UI element 1 of exportWindow
				on error
					exit repeat
				end try
			end try
			delay 0.3
		end repeat
)")
                             .arg(appleScriptString(v.customText), appleScriptString(v.folder),
                                  appleScriptString(v.fileType), appleScriptString(v.bitDepth),
                                  number(v.bypassEffects), number(v.audioTail), number(v.automation),
                                  number(v.normalizeItem), number(v.addToProject));
    return text(kActivate) + systemEvents(body);
}

} // namespace velto::scripts
