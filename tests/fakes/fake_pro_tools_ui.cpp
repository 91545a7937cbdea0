#include "fakes/fake_pro_tools_ui.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <regex>

namespace velto::test {

namespace {

// Between the items of a list the scripts log (character id 31).
const std::string kItemSeparator = "\x1f";
const std::string kListMarker = "@@@Velto@@@";
const std::string kFolderSuffix = " - Routing Folder Track ";
const std::string kAudioSuffix = " - Audio Track ";
const std::string kAuxSuffix = " - Aux Track ";

bool has(const std::string &script, const std::string &text) { return script.find(text) != std::string::npos; }

// "Edit:" -> "Edit": the kind of window a title check names.
std::string windowKind(const std::string &title)
{
    const auto colon = title.find(':');
    return colon == std::string::npos ? title : title.substr(0, colon);
}

std::string joined(const std::vector<std::string> &items)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += kItemSeparator;
        out += items[i];
    }
    return out;
}

// A counted list as the I/O Setup readers log it: the count, then the items.
FakeUiAnswer countedList(const std::vector<std::string> &items)
{
    FakeUiAnswer answer;
    answer.stderrText = std::to_string(items.size()) + "\n" + joined(items) + "\n";
    return answer;
}

FakeUiAnswer failure(const std::string &message)
{
    FakeUiAnswer answer;
    answer.stderrText = "execution error: " + message + " (-2700)\n";
    answer.exitCode = 1;
    return answer;
}

FakeUiAnswer logged(const std::string &line)
{
    FakeUiAnswer answer;
    answer.stderrText = line + "\n";
    return answer;
}

} // namespace

Json FakeUiAnswer::toJson() const
{
    return Json{{"stdout", stdoutText}, {"stderr", stderrText}, {"exitCode", exitCode}};
}

std::optional<std::string> appleScriptLiteralAfter(const std::string &script, const std::string &prefix)
{
    const auto at = script.find(prefix);
    if (at == std::string::npos)
        return std::nullopt;
    size_t i = at + prefix.size();
    if (i >= script.size() || script[i] != '"')
        return std::nullopt;
    std::string text;
    for (++i; i < script.size(); ++i) {
        const char c = script[i];
        if (c == '\\' && i + 1 < script.size()) {
            text += script[++i];
            continue;
        }
        if (c == '"')
            return text;
        text += c;
    }
    return std::nullopt;
}

FakeUiAnswer FakeProToolsUi::run(const std::string &script)
{
    if (has(script, "window \"I/O Setup\"")) {
        // The export reader logs both tables; the import readers one each.
        if (has(script, "table \"Output Setup\"") && has(script, "busTitles")) {
            FakeUiAnswer outputs = outputSetup();
            const FakeUiAnswer buses = busSetup();
            outputs.stderrText += kListMarker + "\n" + buses.stderrText;
            return outputs;
        }
        if (has(script, "table \"Output Setup\""))
            return outputSetup();
        if (has(script, "busTitles"))
            return busSetup();
        return {};
    }
    // The I/O scrape reads every strip; the folder reader only the folders.
    if (has(script, "title ends with \"" + kAudioSuffix + "\""))
        return ioScrape();
    if (has(script, "whose title ends with \"" + kFolderSuffix + "\""))
        return folderInputs();
    if (has(script, "Search Outputs, ")) {
        const auto text = appleScriptLiteralAfter(script, "set routeText to ");
        return text ? routeSelection(*text) : failure("no route text");
    }
    if (has(script, "of UI element \"Audio IO\" of group ")) {
        auto title = appleScriptLiteralAfter(script, "of UI element \"Audio IO\" of group ");
        const std::string suffix = " - Audio Track ";
        if (!title || title->size() < suffix.size() || title->substr(title->size() - suffix.size()) != suffix)
            return failure("no such strip");
        return shownOutput(title->substr(0, title->size() - suffix.size()));
    }
    if (has(script, "pop-up button 2 of group \"Audio IO\"")) {
        const auto name = appleScriptLiteralAfter(script, "set trackName to ");
        return name ? outputSelectorPosition(*name) : failure("no track name");
    }
    // The track height script: every track as small as it goes (eight
    // steps down), then N steps up.
    if (has(script, "repeat 8 times") && has(script, "key code 125") && has(script, "key code 126")) {
        const auto down = script.find("key code 125");
        const auto up = script.find("repeat ", script.find("end repeat", down));
        if (up != std::string::npos) {
            m_state.trackHeight = std::atoi(script.c_str() + up + 7);
            return {};
        }
    }
    static const std::regex paletteCell(R"(click UI element (\d+) of row (\d+) of table "Color Palette View")");
    std::smatch cell;
    if (std::regex_search(script, cell, paletteCell))
        return paletteClick(std::stoi(cell[2].str()), std::stoi(cell[1].str()));
    // The Edit and Mix windows: asked for, closed with their close button,
    // shown through the Window menu.
    static const std::regex windowCheck("if title of w contains \"([^\"]*)\" then\\s*log \"True\"");
    std::smatch window;
    if (std::regex_search(script, window, windowCheck))
        return logged(m_state.windowOpen(windowKind(window[1].str())) ? "True" : "False");
    static const std::regex windowClose(
        "if title of w contains \"([^\"]*)\" then\\s*click \\(first button of w whose role description is \"close button\"\\)");
    if (std::regex_search(script, window, windowClose)) {
        m_state.setWindowOpen(windowKind(window[1].str()), false);
        return {};
    }
    static const std::regex windowMenu("click menu item \"(Edit|Mix)\" of menu 1 of menu bar item \"Window\"");
    if (std::regex_search(script, window, windowMenu)) {
        m_state.setWindowOpen(window[1].str(), true);
        return {};
    }
    // The Strip Silence window: its Edit menu item opens it when it is not
    // there and takes it away when it is.
    if (has(script, "menu item \"Strip Silence\" of menu \"Edit\"")) {
        if (has(script, "if not (exists window \"Strip Silence\") then"))
            m_state.setWindowOpen("Strip Silence", true);
        else if (has(script, "if (exists window \"Strip Silence\") then"))
            m_state.setWindowOpen("Strip Silence", false);
        return {};
    }
    return {};
}

FakeUiAnswer FakeProToolsUi::outputSetup() const
{
    std::vector<std::string> titles;
    for (const auto &output : m_state.hardwareOutputs)
        titles.push_back(output + " Active. ");
    return countedList(titles);
}

FakeUiAnswer FakeProToolsUi::busSetup() const
{
    std::vector<std::string> titles;
    // A row per bus: its check box, its name, and where it goes (a bus named
    // like a hardware output is mapped to it).
    for (const auto &bus : m_state.buses) {
        titles.push_back("Checked.");
        titles.push_back("Active. " + bus);
        titles.push_back(bus);
    }
    return countedList(titles);
}

FakeUiAnswer FakeProToolsUi::folderInputs() const
{
    std::vector<std::string> titles;
    std::vector<std::string> inputs;
    for (const auto &t : m_state.tracks) {
        if (t.type != "TT_RoutingFolder")
            continue;
        titles.push_back(t.name + kFolderSuffix);
        inputs.push_back(t.input);
    }
    FakeUiAnswer answer;
    answer.stderrText = joined(titles) + "\n" + kListMarker + "\n" + joined(inputs) + "\n";
    return answer;
}

FakeUiAnswer FakeProToolsUi::ioScrape() const
{
    // The Edit window's strips, top to bottom: hidden tracks have none, and
    // only folders, audio and aux tracks are asked for.
    std::vector<std::string> titles;
    std::vector<std::string> inputs;
    std::vector<std::string> outputs;
    for (const auto &t : m_state.tracks) {
        std::string suffix;
        if (t.type == "TT_RoutingFolder")
            suffix = kFolderSuffix;
        else if (t.type == "TT_Audio")
            suffix = kAudioSuffix;
        else if (t.type == "TT_Aux")
            suffix = kAuxSuffix;
        if (t.hidden || suffix.empty())
            continue;
        titles.push_back(t.name + suffix);
        inputs.push_back(t.input);
        outputs.push_back(t.output);
    }
    FakeUiAnswer answer;
    answer.stderrText = joined(titles) + "\n" + kListMarker + "\n" + joined(inputs) + "\n" + kListMarker + "\n" +
                        joined(outputs) + "\n";
    return answer;
}

FakeUiAnswer FakeProToolsUi::routeSelection(const std::string &routeText)
{
    const bool known = std::find(m_state.buses.begin(), m_state.buses.end(), routeText) != m_state.buses.end() ||
                       std::find(m_state.hardwareOutputs.begin(), m_state.hardwareOutputs.end(), routeText) !=
                           m_state.hardwareOutputs.end();
    if (!known)
        return failure("Can't get window \"Search Outputs, " + routeText + "\"");
    // The output selector was opened with Shift and Option: every selected
    // track takes the output.
    for (auto &t : m_state.tracks)
        if (t.selected)
            t.output = routeText;
    return logged("400, 300");
}

FakeUiAnswer FakeProToolsUi::shownOutput(const std::string &trackName) const
{
    const FakeTrack *track = m_state.track(trackName);
    if (!track)
        return failure("Can't get group \"" + trackName + " - Audio Track \"");
    return logged(track->output);
}

FakeUiAnswer FakeProToolsUi::outputSelectorPosition(const std::string &trackName) const
{
    if (!m_state.track(trackName))
        return failure("Could not find routing button for track: " + trackName);
    return logged("612, 240");
}

FakeUiAnswer FakeProToolsUi::paletteClick(int row, int column)
{
    for (auto &t : m_state.tracks)
        if (t.selected)
            t.palette = std::to_string(row) + "_" + std::to_string(column);
    return {};
}

} // namespace velto::test
