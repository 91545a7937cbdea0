// A stand-in for the command-line tools the program runs (osascript, pgrep,
// open, curl, defaults, lsof, ...). Installed under many names on a test
// PATH, it appends each call as a JSON line to $FAKE_TOOL_LOG and answers
// from the rules in $FAKE_TOOL_RULES:
//
// {"rules": [{"tool": "osascript",          // name the binary was called by
//             "contains": ["System Events"], // substrings of the joined arguments
//             "regex": "...",                // ECMAScript regex searched in them
//             "args": ["-x", "Logic Pro"],   // the exact argument list
//             "stdinContains": "...",
//             "id": 7,                       // counts its uses (else its place)
//             "responses": [                 // used in turn; the last one repeats
//               {"stdout": "...", "stderr": "...", "exitCode": 0, "sleepMs": 0}]}]}
//
// A rule may also give stdout/stderr/exitCode/sleepMs directly. A response
// may also write a file as the real program would ("writeFile": {"path",
// "bytes"}: that many bytes; 0 leaves an empty file), or hand the call to a
// stand-in that plays the application the tool talks to ("forward":
// "127.0.0.1:PORT": the call goes there as one JSON line, {"tool", "argv",
// "stdin"}, and the JSON answer {"stdout", "stderr", "exitCode"} is given
// back; a stand-in that does not answer makes the tool fail). The first rule
// that matches answers; without one the tool exits 0 silently.

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

using json = nlohmann::json;

namespace {

std::string baseName(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string readStdin()
{
    if (isatty(STDIN_FILENO))
        return {};
    std::ostringstream ss;
    ss << std::cin.rdbuf();
    return ss.str();
}

json readJsonFile(const char *path)
{
    if (!path || !*path)
        return json::object();
    std::ifstream in(path);
    if (!in)
        return json::object();
    json j = json::parse(in, nullptr, false);
    return j.is_discarded() ? json::object() : j;
}

// Lines of the call log, read under the same lock as the append.
std::vector<json> readLog(int fd)
{
    std::vector<json> out;
    lseek(fd, 0, SEEK_SET);
    std::string data;
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        data.append(buf, static_cast<size_t>(n));
    std::istringstream lines(data);
    std::string line;
    while (std::getline(lines, line)) {
        json j = json::parse(line, nullptr, false);
        if (!j.is_discarded())
            out.push_back(std::move(j));
    }
    return out;
}

bool matches(const json &rule, const std::string &tool, const std::vector<std::string> &args,
             const std::string &joined, const std::string &input)
{
    if (rule.contains("tool") && rule["tool"].get<std::string>() != tool)
        return false;
    if (rule.contains("args") && rule["args"] != json(args))
        return false;
    if (rule.contains("contains")) {
        for (const auto &s : rule["contains"])
            if (joined.find(s.get<std::string>()) == std::string::npos)
                return false;
    }
    if (rule.contains("regex")) {
        try {
            if (!std::regex_search(joined, std::regex(rule["regex"].get<std::string>())))
                return false;
        } catch (...) {
            return false;
        }
    }
    if (rule.contains("stdinContains") &&
        input.find(rule["stdinContains"].get<std::string>()) == std::string::npos)
        return false;
    return true;
}

// Sends the call to the stand-in at "HOST:PORT" and returns its answer, or
// none when it cannot be reached or answers nothing readable.
std::optional<json> forwardCall(const std::string &address, const json &call)
{
    const auto colon = address.rfind(':');
    if (colon == std::string::npos)
        return std::nullopt;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(std::atoi(address.substr(colon + 1).c_str())));
    if (inet_pton(AF_INET, address.substr(0, colon).c_str(), &to.sin_addr) != 1)
        return std::nullopt;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return std::nullopt;
    if (connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0) {
        close(fd);
        return std::nullopt;
    }
    const std::string line = call.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    size_t sent = 0;
    while (sent < line.size()) {
        const ssize_t n = write(fd, line.data() + sent, line.size() - sent);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
    shutdown(fd, SHUT_WR);
    std::string answer;
    char buf[65536];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        answer.append(buf, static_cast<size_t>(n));
    close(fd);
    json parsed = json::parse(answer, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string tool = baseName(argv[0]);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    std::string joined;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i)
            joined += '\n';
        joined += args[i];
    }
    const std::string input = readStdin();

    const json rules = readJsonFile(std::getenv("FAKE_TOOL_RULES")).value("rules", json::array());
    int ruleIndex = -1;
    for (size_t i = 0; i < rules.size(); ++i) {
        if (matches(rules[i], tool, args, joined, input)) {
            ruleIndex = static_cast<int>(i);
            break;
        }
    }

    // Log the call and count earlier uses of the rule, under one lock.
    int previousUses = 0;
    if (const char *logPath = std::getenv("FAKE_TOOL_LOG"); logPath && *logPath) {
        const int fd = open(logPath, O_RDWR | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            flock(fd, LOCK_EX);
            // A rule with an "id" is counted by it, one without by its place.
            const json ruleId = ruleIndex >= 0 ? rules[static_cast<size_t>(ruleIndex)].value("id", json()) : json();
            if (ruleIndex >= 0)
                for (const auto &entry : readLog(fd))
                    if (ruleId.is_null() ? entry.value("rule", -1) == ruleIndex
                                         : entry.value("ruleId", json()) == ruleId)
                        ++previousUses;
            json entry = {{"tool", tool}, {"argv", args}, {"stdin", input},
                          {"pid", static_cast<int>(getpid())}, {"rule", ruleIndex}, {"ruleId", ruleId}};
            const std::string line = entry.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
            (void)!write(fd, line.data(), line.size());
            flock(fd, LOCK_UN);
            close(fd);
        }
    }

    if (ruleIndex < 0)
        return 0;
    const json &rule = rules[static_cast<size_t>(ruleIndex)];
    json response = rule;
    if (rule.contains("responses") && rule["responses"].is_array() && !rule["responses"].empty()) {
        const auto &list = rule["responses"];
        response = list[std::min<size_t>(static_cast<size_t>(previousUses), list.size() - 1)];
    }
    if (response.contains("writeFile") && response["writeFile"].is_object()) {
        const auto &file = response["writeFile"];
        std::ofstream out(file.value("path", std::string()), std::ios::binary | std::ios::trunc);
        out << std::string(static_cast<size_t>(std::max(0, file.value("bytes", 0))), '\0');
    }
    if (response.contains("forward") && response["forward"].is_string()) {
        const json call = {{"tool", tool}, {"argv", args}, {"stdin", input}};
        const std::optional<json> answer = forwardCall(response["forward"].get<std::string>(), call);
        if (!answer) {
            std::fprintf(stderr, "%s: the stand-in at %s did not answer\n", tool.c_str(),
                         response["forward"].get<std::string>().c_str());
            return 1;
        }
        response = *answer;
    }
    const int sleepMs = response.value("sleepMs", 0);
    if (sleepMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    const std::string out = response.value("stdout", "");
    const std::string err = response.value("stderr", "");
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fwrite(err.data(), 1, err.size(), stderr);
    std::fflush(stdout);
    std::fflush(stderr);
    return response.value("exitCode", 0);
}
