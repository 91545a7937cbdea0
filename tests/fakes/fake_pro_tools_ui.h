#pragma once

// What the program's UI scripting of Pro Tools (osascript with System
// Events) sees and changes in the fake Pro Tools' session. The fake tool
// hands such a call over (see fakes/tool/fake_tool_main.cpp, "forward"); the
// answer is what osascript would print.
//
// Modelled, each recognised by what the script reads or clicks:
//   - the I/O Setup window: the Output Setup table lists the session's
//     hardware outputs, the bus table one row per bus;
//   - the Edit window's routing folder strips and their inputs, and every
//     folder, audio and aux strip with its input and output (the I/O scrape);
//   - the output selector of a track: its position, the output search
//     ("Search Outputs, <text>") that routes the selected tracks to the
//     output named so, and the value the selector shows;
//   - a cell of the Color Palette: colours the selected tracks;
//   - the Edit and Mix windows (FakeSessionState::windows): whether one is
//     open, its close button, the Window menu items that show them;
//   - the Strip Silence window, opened and taken away by its Edit menu item;
//   - the track height script: the tracks' height in its steps.
// Every other script succeeds and prints nothing, as a click that changes
// nothing the fake models.

#include "fakes/fake_pro_tools_session.h"

#include <optional>
#include <string>

namespace velto::test {

struct FakeUiAnswer {
    std::string stdoutText;
    std::string stderrText; // where osascript's "log" writes
    int exitCode = 0;

    Json toJson() const;
};

class FakeProToolsUi {
public:
    explicit FakeProToolsUi(FakeSessionState &state) : m_state(state) {}

    FakeUiAnswer run(const std::string &script);

private:
    FakeUiAnswer outputSetup() const;
    FakeUiAnswer busSetup() const;
    FakeUiAnswer folderInputs() const;
    FakeUiAnswer ioScrape() const;
    FakeUiAnswer routeSelection(const std::string &routeText);
    FakeUiAnswer shownOutput(const std::string &trackName) const;
    FakeUiAnswer outputSelectorPosition(const std::string &trackName) const;
    FakeUiAnswer paletteClick(int row, int column);

    FakeSessionState &m_state;
};

// The text of the AppleScript string literal that follows `prefix` in
// `script` (escapes undone), or none.
std::optional<std::string> appleScriptLiteralAfter(const std::string &script, const std::string &prefix);

} // namespace velto::test
