/*
 * Sends the request line to the running applet's control socket, waits for one reply and turns it
 * into a line of output and an exit status. The reply's first word decides: the shown prefix goes
 * to `out` with 0, and whatever else comes back goes to `err` with 1. Text from the applet passes
 * through Printable before it is printed.
 */
#include "applet/modes/ShowMode.h"

#include <ostream>
#include <string_view>
#include <utility>

#include "applet/CRididIdiVaroApp.h"
#include "platform/shell/ControlClient.h"
#include "platform/shell/NamedMutex.h"

using pistevo::shell::ControlClient;

namespace {

// The applet's words, as one line that cannot drive the terminal.
std::string Printable(std::string_view text)
{
    std::string line(text);
    for (char& c : line) {
        // The cast matters where char is signed: the bytes of a UTF-8 letter such as C3 A9 would
        // be negative, fall below 0x20 and turn into question marks.
        if (static_cast<unsigned char>(c) < 0x20 || c == '\x7F') {
            c = '?';
        }
    }
    return line;
}

bool Starts(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of a shorter text, so an empty reply simply does not match.
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

ShowMode::ShowMode(ShowRequest request, std::string socketPath)
    : m_request(std::move(request)), m_socketPath(std::move(socketPath))
{
}

int ShowMode::Run(std::ostream& out, std::ostream& err) const
{
    const ControlClient::Result result = ControlClient::Ask(m_socketPath, m_request.Line());
    switch (result.outcome) {
    case ControlClient::Outcome::NoListener:
        // The mutex tells two cases apart: an applet that runs without listening on this socket,
        // and no applet at all.
        if (pistevo::shell::NamedMutex::OwnerOf(CRididIdiVaroApp::kMutexName)) {
            err << "pistevo: the running applet does not listen on " << m_socketPath << "\n";
        } else {
            err << "pistevo: not running\n";
        }
        return 1;
    case ControlClient::Outcome::Failed:
        err << "pistevo: cannot reach the running applet: " << Printable(result.reply) << "\n";
        return 1;
    case ControlClient::Outcome::Answered:
        break;
    }
    const std::string_view reply = result.reply;
    if (Starts(reply, kShown)) {
        // "shown 3/13 Gelendzhik" loses its six-character prefix and prints as "3/13 Gelendzhik".
        out << Printable(reply.substr(std::string_view(kShown).size())) << "\n";
        return 0;
    }
    if (Starts(reply, kNone)) {
        err << "pistevo: " << Printable(reply.substr(std::string_view(kNone).size())) << "\n";
        return 1;
    }
    // Reached by "error WHY" as well as by an empty or unknown reply, so the text is printed
    // whole.
    err << "pistevo: the running applet answered: " << Printable(reply) << "\n";
    return 1;
}
