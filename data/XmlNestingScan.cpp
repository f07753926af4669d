#include "data/XmlNestingScan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace {

uint8_t Byte(char c)
{
    return static_cast<uint8_t>(c);
}

// The character classes are TinyXML's, through the same <cctype> calls, so
// that they agree with it under whatever locale the process runs.
bool IsSpace(char c)
{
    return std::isspace(Byte(c)) != 0 || c == '\n' || c == '\r';
}

// TinyXML counts every byte from 127 up as a letter, whatever the encoding.
bool IsNameStart(char c)
{
    return Byte(c) >= 127 || std::isalpha(Byte(c)) != 0 || c == '_';
}

bool IsNameChar(char c)
{
    return Byte(c) >= 127 || std::isalnum(Byte(c)) != 0 || c == '_' || c == '-' || c == '.' || c == ':';
}

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The byte-order marks that TinyXML skips like white space in UTF-8.
constexpr std::array<std::string_view, 3> kUtf8Marks = {"\xEF\xBB\xBF", "\xEF\xBF\xBE", "\xEF\xBF\xBF"};

}  // namespace

bool XmlNestingScan::Accepts(std::string_view document, size_t maxDepth)
{
    XmlNestingScan scan(document);
    return scan.Run(maxDepth);
}

std::string XmlNestingScan::Normalise(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\0'));
    std::string text;
    text.reserve(bytes.size());
    size_t start = 0;
    for (size_t cr = bytes.find('\r'); cr != std::string_view::npos; cr = bytes.find('\r', start)) {
        text.append(bytes.substr(start, cr - start));
        text.push_back('\n');
        start = cr + 1;
        if (start < bytes.size() && bytes[start] == '\n') {
            ++start;
        }
    }
    text.append(bytes.substr(start));
    return text;
}

bool XmlNestingScan::Run(size_t maxDepth)
{
    if (At(0, kUtf8Marks[0])) {
        utf8 = decided = true;
    }
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at)) {
        at = Markup(at);
        if (deepest > maxDepth || refused) {
            return false;
        }
        if (at == kStop) {
            break;
        }
    }
    return !HasHiddenMarkup();
}

size_t XmlNestingScan::Markup(size_t at)
{
    if (At(at, "</")) {
        depth = depth > 0 ? depth - 1 : 0;
        return SkipPast(at + 2, ">");
    }
    if (AtIgnoringCase(at, "<?xml")) {
        return Declaration(at + 5);
    }
    if (At(at, "<!--")) {
        return SkipPast(at + 4, "-->");
    }
    if (At(at, "<![CDATA[")) {
        return SkipPast(at + 9, "]]>");
    }
    if (at + 1 < text.size() && IsNameStart(text[at + 1])) {
        deepest = std::max(deepest, ++depth);
        return StartTag(SkipSpace(at + 1));
    }
    return SkipPast(at + 1, ">");  // "<!DOCTYPE ...>" and anything else unknown
}

size_t XmlNestingScan::StartTag(size_t at)
{
    at = SkipName(at);
    while (at != kStop) {
        at = SkipSpace(at);
        if (at >= text.size()) {
            return kStop;
        }
        if (text[at] == '/') {
            if (!At(at, "/>")) {
                return kStop;
            }
            --depth;  // an empty element closes where it opens
            return at + 2;
        }
        if (text[at] == '>') {
            return at + 1;
        }
        at = Attribute(at, nullptr);
    }
    return kStop;
}

size_t XmlNestingScan::Attribute(size_t at, std::string_view* value)
{
    at = SkipName(SkipSpace(at));
    if (at == kStop) {
        return kStop;
    }
    at = SkipSpace(at);
    if (at >= text.size() || text[at] != '=') {
        return kStop;
    }
    at = SkipSpace(at + 1);
    if (at >= text.size()) {
        return kStop;
    }
    size_t start = at;
    size_t end = at;
    if (text[at] == '\'' || text[at] == '"') {
        start = at + 1;
        end = text.find(text[at], start);
        at = end == std::string_view::npos ? kStop : end + 1;
    } else {
        // TinyXML tolerates a value without quotes up to white space, '/' or
        // '>', but not a quote inside it.
        for (; end < text.size() && !IsSpace(text[end]) && text[end] != '/' && text[end] != '>'; ++end) {
            if (text[end] == '\'' || text[end] == '"') {
                return kStop;
            }
        }
        at = end;
    }
    if (value != nullptr && at != kStop) {
        *value = text.substr(start, end - start);
    }
    return at;
}

size_t XmlNestingScan::Declaration(size_t at)
{
    // TinyXML reads the three attributes it knows (with their quoting) and
    // steps over anything else word by word, up to the first '>'.
    std::string_view encoding;
    while (at < text.size()) {
        if (text[at] == '>') {
            // The first declaration at the top level settles the encoding.
            if (depth == 0 && !decided) {
                DecideEncoding(encoding);
            }
            return at + 1;
        }
        at = SkipSpace(at);
        if (AtIgnoringCase(at, "version") || AtIgnoringCase(at, "standalone")) {
            at = Attribute(at, nullptr);
        } else if (AtIgnoringCase(at, "encoding")) {
            at = Attribute(at, &encoding);
        } else {
            while (at < text.size() && text[at] != '>' && !IsSpace(text[at])) {
                ++at;
            }
        }
    }
    return kStop;
}

void XmlNestingScan::DecideEncoding(std::string_view name)
{
    if (name.find('&') != std::string_view::npos) {
        refused = true;  // an encoding name spelt with references: nobody writes that
        return;
    }
    const auto startsWith = [&](std::string_view prefix) { return AtIgnoringCase(name, prefix); };
    utf8 = name.empty() || startsWith("utf-8") || startsWith("utf8");
    decided = true;
}

size_t XmlNestingScan::SkipSpace(size_t at) const
{
    while (at < text.size()) {
        if (IsSpace(text[at])) {
            ++at;
        } else if (utf8 && std::any_of(kUtf8Marks.begin(), kUtf8Marks.end(), [&](auto mark) { return At(at, mark); })) {
            at += 3;
        } else {
            break;
        }
    }
    return at;
}

size_t XmlNestingScan::SkipName(size_t at) const
{
    if (at >= text.size() || !IsNameStart(text[at])) {
        return kStop;
    }
    while (at < text.size() && IsNameChar(text[at])) {
        ++at;
    }
    return at;
}

size_t XmlNestingScan::SkipPast(size_t at, std::string_view end) const
{
    const size_t found = text.find(end, at);
    return found == std::string_view::npos ? kStop : found + end.size();
}

bool XmlNestingScan::At(size_t at, std::string_view word) const
{
    return text.substr(std::min(at, text.size()), word.size()) == word;
}

bool XmlNestingScan::AtIgnoringCase(size_t at, std::string_view word) const
{
    return AtIgnoringCase(text.substr(std::min(at, text.size())), word);
}

bool XmlNestingScan::AtIgnoringCase(std::string_view here, std::string_view word)
{
    return here.size() >= word.size() &&
           std::equal(word.begin(), word.end(), here.begin(), [](char a, char b) { return Lower(a) == Lower(b); });
}

bool XmlNestingScan::HasHiddenMarkup() const
{
    for (size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 1)) {
        const size_t semicolon = text.find(';', at + 2);
        if (semicolon == std::string_view::npos) {
            break;  // TinyXML stops at a reference without its ';'
        }
        if (text.substr(at, semicolon - at).find_first_of("<>'\"") != std::string_view::npos) {
            return true;
        }
    }
    if (!utf8) {
        return false;
    }
    // TinyXML's UTF-8 reader takes a lead byte and the next one to three bytes
    // as one character, whatever they are.
    for (size_t at = 0; at < text.size(); ++at) {
        const uint8_t lead = Byte(text[at]);
        if (lead < 0xC0) {
            continue;
        }
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        for (size_t i = 1; i < length; ++i) {
            if (at + i >= text.size() || Byte(text[at + i]) < 0x80) {
                return true;
            }
        }
    }
    return false;
}
