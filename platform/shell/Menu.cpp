/*
 * Turns menu text into a tree of items, and copies such trees in full. Parse checks the encoding
 * once, cuts the text into trimmed lines and hands them to ParseLine, which adds to the menu on
 * top of a stack of open popups. The Take helpers consume the front of the view they are given, so
 * the order of their calls follows the grammar of the line. The first refused line abandons the
 * half-built tree.
 */
#include "platform/shell/Menu.h"

#include <charconv>

#include "platform/kernel/AnsiCodePage.h"

namespace pistevo::shell {

namespace {

std::string Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

std::optional<UINT> ParseCommand(const std::string& digits)
{
    UINT command = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), command);
    // The end check refuses trailing characters, as in "12x"; an empty text or a number too large
    // for UINT is refused through error.
    if (error != std::errc{} || end != digits.data() + digits.size() || command == 0 || command > 0xFFFF) {
        return std::nullopt;
    }
    return command;
}

// Takes `word` and the blanks after it off the front of `rest`.
bool TakeWord(std::string_view& rest, std::string_view word)
{
    if (!rest.starts_with(word)) {
        return false;
    }
    rest.remove_prefix(word.size());
    const auto next = rest.find_first_not_of(" \t");
    rest.remove_prefix(next == std::string_view::npos ? rest.size() : next);
    return true;
}

// A quoted text ("..." without quotes inside) off the front of `rest`.
std::optional<std::string> TakeQuoted(std::string_view& rest)
{
    if (!rest.starts_with('"')) {
        return std::nullopt;
    }
    const auto close = rest.find('"', 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::string text(rest.substr(1, close - 1));
    rest.remove_prefix(close + 1);
    return text;
}

// MENUITEM's "Text", 123 or SEPARATOR.
std::optional<MenuItem> ParseItem(std::string_view rest)
{
    MenuItem entry;
    if (rest == "SEPARATOR") {
        entry.separator = true;
        return entry;
    }
    const auto text = TakeQuoted(rest);
    if (!text) {
        return std::nullopt;
    }
    const std::string digits = Trim(rest);
    if (!digits.starts_with(',')) {
        return std::nullopt;
    }
    // For "Open", 123 the quoted part is already gone and digits holds ", 123": dropping the comma
    // and trimming again leaves "123".
    const auto command = ParseCommand(Trim(std::string_view(digits).substr(1)));
    if (!command) {
        return std::nullopt;
    }
    entry.text = AnsiCodePage::Decode(*text);
    entry.command = *command;
    return entry;
}

// One line into the innermost open menu; false when the line is malformed.
bool ParseLine(std::string_view line, std::vector<Menu*>& open)
{
    if (line == "END") {
        open.pop_back();
        // A stray END pops the top menu itself. The false returned then stops Parse before another
        // line calls back() on the empty stack.
        return !open.empty();
    }
    if (TakeWord(line, "POPUP")) {
        const auto title = TakeQuoted(line);
        if (!title || !line.empty()) {
            return false;
        }
        MenuItem entry;
        entry.text = AnsiCodePage::Decode(*title);
        entry.popup = std::make_unique<Menu>();
        // Stays valid while items grows: the Menu is on the heap, and reallocation moves only the
        // MenuItem that owns it. This relies on MenuItem's move being noexcept; otherwise vector
        // would copy the items, and the stack would point at destroyed originals.
        Menu* inner = entry.popup.get();
        open.back()->items.push_back(std::move(entry));
        open.push_back(inner);
        return true;
    }
    if (TakeWord(line, "MENUITEM")) {
        auto entry = ParseItem(line);
        if (!entry) {
            return false;
        }
        open.back()->items.push_back(std::move(*entry));
        return true;
    }
    return false;
}

}  // namespace

MenuItem::MenuItem(const MenuItem& other)
    : text(other.text),
      command(other.command),
      separator(other.separator),
      popup(other.popup ? std::make_unique<Menu>(*other.popup) : nullptr)
{
}

MenuItem& MenuItem::operator=(const MenuItem& other)
{
    // The copy is finished before the move assignment changes this item, so an exception while
    // copying leaves it as it was.
    if (this != &other) {
        *this = MenuItem(other);
    }
    return *this;
}

std::optional<Menu> Menu::Parse(std::string_view script)
{
    if (!AnsiCodePage::IsValidUtf8(script)) {
        return std::nullopt;
    }
    Menu top;
    std::vector<Menu*> open{&top};
    size_t start = 0;
    while (start <= script.size()) {
        size_t end = script.find('\n', start);
        if (end == std::string_view::npos) {
            end = script.size();
        }
        const std::string line = Trim(script.substr(start, end - start));
        // After a last line without a newline this is one past the size, which ends the loop: for
        // "END" alone, end is 3 and start becomes 4.
        start = end + 1;
        if (line.empty() || line.starts_with("//")) {
            continue;
        }
        if (!ParseLine(line, open)) {
            return std::nullopt;
        }
    }
    if (open.size() != 1) {
        return std::nullopt;
    }
    return top;
}

}  // namespace pistevo::shell
