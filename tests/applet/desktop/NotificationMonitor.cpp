#include "tests/applet/desktop/NotificationMonitor.h"

#include <charconv>
#include <chrono>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "tests/applet/desktop/DesktopSession.h"

namespace {

constexpr char kLog[] = "notifications.log";

// A line that starts a message in dbus-monitor's output; the arguments
// follow, indented (a string's own line breaks aside).
const std::regex kHeader(
    R"(^(method call|method return|signal|error) time=\S+ sender=(\S+) -> destination=(\S+) serial=(\d+)(.*))");

// The text of `string "..."` that may run over several lines, starting at
// `line` of `lines`; the index of its last line goes to `last`.
std::string StringArgument(const std::vector<std::string>& lines, size_t line, size_t& last)
{
    std::string text = lines[line].substr(lines[line].find('"') + 1);
    last = line;
    while (!(text.size() >= 1 && text.back() == '"') && last + 1 < lines.size()) {
        text += "\n" + lines[++last];
    }
    if (!text.empty() && text.back() == '"') {
        text.pop_back();
    }
    return text;
}

// The number after `word` on the line ("uint32 7", "byte 2"); -1 where there
// is none, as on a line the monitor is still writing.
long NumberAfter(const std::string& line, const std::string& word)
{
    const size_t at = line.find(word);
    if (at == std::string::npos) {
        return -1;
    }
    const char* begin = line.c_str() + at + word.size();
    while (*begin == ' ') {
        ++begin;
    }
    long value = -1;
    const auto [end, error] = std::from_chars(begin, line.c_str() + line.size(), value);
    return error == std::errc() && end != begin ? value : -1;
}

}  // namespace

NotificationMonitor::NotificationMonitor(DesktopSession& desktop) : session(desktop)
{
    session.Launch(monitor,
                   "dbus-monitor --session \"type='method_call',interface='org.freedesktop.Notifications',"
                   "member='Notify'\" \"type='method_return'\"",
                   kLog);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
        // dbus-monitor says its first words once the bus has made it a monitor.
        if (session.ReadLog(kLog).find("NameLost") != std::string::npos) {
            watching = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::vector<NotificationMonitor::Notify> NotificationMonitor::Calls() const
{
    std::vector<std::string> lines;
    std::istringstream log(session.ReadLog(kLog));
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
    }
    std::vector<Notify> calls;
    std::map<std::string, size_t> bySerial;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch header;
        if (!std::regex_search(lines[i], header, kHeader)) {
            continue;
        }
        const std::string rest = header[5];
        if (header[1] == "method call" && rest.find("member=Notify") != std::string::npos && i + 5 < lines.size()) {
            // Arguments: application name, replaced id, icon, summary, body, ...
            Notify call;
            size_t last = i + 1;
            call.replaces = NumberAfter(lines[i + 2], "uint32");
            call.summary = StringArgument(lines, i + 4, last);
            call.body = StringArgument(lines, last + 1, last);
            for (size_t j = last + 1; j + 1 < lines.size() && !std::regex_search(lines[j], kHeader); ++j) {
                if (lines[j].find("string \"urgency\"") != std::string::npos) {
                    call.urgency = NumberAfter(lines[j + 1], "byte");
                }
            }
            // Serials are the sender's own: the answer goes back to it.
            bySerial[header[2].str() + "#" + header[4].str()] = calls.size();
            calls.push_back(call);
        } else if (header[1] == "method return" && i + 1 < lines.size()) {
            std::smatch reply;
            static const std::regex kReplySerial(R"(reply_serial=(\d+))");
            if (!std::regex_search(rest, reply, kReplySerial)) {
                continue;
            }
            const auto call = bySerial.find(header[3].str() + "#" + reply[1].str());
            if (call != bySerial.end()) {
                calls[call->second].answer = NumberAfter(lines[i + 1], "uint32");
            }
        }
    }
    return calls;
}
