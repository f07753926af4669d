#include "data/XmlBoundsScan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <utility>

#include <tinyxml.h>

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

bool IsDigit(char c, bool hex)
{
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

char Lower(char c)
{
    return Byte(c) < 0x80 ? static_cast<char>(std::tolower(Byte(c))) : c;
}

// The byte-order marks that TinyXML skips like white space in UTF-8.
constexpr std::array<std::string_view, 3> kUtf8Marks = {"\xEF\xBB\xBF", "\xEF\xBF\xBE", "\xEF\xBF\xBF"};

// The entities TinyXML decodes by name.
constexpr std::array<std::string_view, 5> kNamedEntities = {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"};

}  // namespace

bool XmlBoundsScan::Accepts(std::string_view document, const Limits& limits, Findings* findings)
{
    XmlBoundsScan scan(document, limits);
    const bool accepted = scan.Run();
    if (findings != nullptr) {
        *findings = std::move(scan.found);
    }
    return accepted;
}

std::string XmlBoundsScan::Normalise(std::string_view bytes)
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

std::string XmlBoundsScan::KeepBareAmpersands(std::string_view document, const std::vector<size_t>& bareAmpersands)
{
    std::string kept;
    kept.reserve(document.size() + bareAmpersands.size() * 4);
    size_t start = 0;
    for (size_t offset : bareAmpersands) {
        kept.append(document.substr(start, offset + 1 - start));
        kept += "amp;";
        start = offset + 1;
    }
    kept.append(document.substr(start));
    return kept;
}

bool XmlBoundsScan::Run()
{
    if (At(0, kUtf8Marks[0])) {
        utf8 = decided = true;
    }
    // The top level holds nodes one after the other; TinyXML stops quietly at
    // anything that does not start with '<'.
    for (size_t at = SkipSpace(0); at < text.size() && text[at] == '<'; at = SkipSpace(at)) {
        const Node kind = Identify(at);
        if (kind == Node::Declaration) {
            declarationAt = at;
        }
        at = kind == Node::Element ? Element(at) : Leaf(kind, at);
        if (at == kStop) {
            break;
        }
        // The first declaration at the top level settles the encoding of the
        // nodes after it.
        if (kind == Node::Declaration && !decided) {
            DecideEncoding();
        }
    }
    return !refused;
}

XmlBoundsScan::Node XmlBoundsScan::Identify(size_t at) const
{
    if (AtIgnoringCase(at, "<?xml")) {
        return Node::Declaration;
    }
    if (At(at, "<!--")) {
        return Node::Comment;
    }
    if (At(at, "<![CDATA[")) {
        return Node::Cdata;
    }
    if (at + 1 < text.size() && IsNameStart(text[at + 1])) {
        return Node::Element;
    }
    return Node::Unknown;  // "<!DOCTYPE ...>", "</...>" at the top level, anything else
}

size_t XmlBoundsScan::Element(size_t at)
{
    // TinyXML reads an element's content with one level of recursion per
    // element; the names of the open ones stand in for it here.
    at = StartTag(at);
    while (at != kStop && !open.empty()) {
        at = Content(at);
    }
    return at;
}

size_t XmlBoundsScan::Content(size_t at)
{
    at = SkipSpace(at);
    if (at >= text.size()) {
        return kStop;  // TinyXML: an element without its end tag
    }
    if (text[at] != '<') {
        return Text(at);
    }
    if (At(at, "</")) {
        return EndTag(at);
    }
    const Node kind = Identify(at);
    return kind == Node::Element ? StartTag(at) : Leaf(kind, at);
}

size_t XmlBoundsScan::StartTag(size_t at)
{
    if (open.size() + 1 > limits.depth || !CountNode()) {
        return Refuse(at);
    }
    const size_t name = SkipSpace(at + 1);
    at = SkipName(name);
    if (at >= text.size()) {
        return kStop;
    }
    const std::string_view elementName = text.substr(name, at - name);
    for (size_t attributes = 0;;) {
        at = SkipSpace(at);
        if (at >= text.size()) {
            return kStop;
        }
        if (text[at] == '/') {
            return At(at, "/>") ? at + 2 : kStop;  // an empty element closes where it opens
        }
        if (text[at] == '>') {
            open.push_back(elementName);
            return at + 1;
        }
        if (++attributes > limits.attributes || !CountNode()) {
            return Refuse(at);
        }
        at = Attribute(at, nullptr);
        if (at >= text.size()) {
            return kStop;
        }
    }
}

size_t XmlBoundsScan::EndTag(size_t at)
{
    // TinyXML takes "</" and the open element's name as a prefix, then white
    // space and '>'.
    if (!At(at + 2, open.back())) {
        return kStop;
    }
    at = SkipSpace(at + 2 + open.back().size());
    if (at >= text.size() || text[at] != '>') {
        return kStop;
    }
    open.pop_back();
    return at + 1;
}

size_t XmlBoundsScan::Leaf(Node kind, size_t at)
{
    if (!CountNode()) {
        return Refuse(at);
    }
    switch (kind) {
    case Node::Declaration:
        return Declaration(at + 5);
    case Node::Comment:
        return SkipPast(at + 4, "-->");
    case Node::Cdata:
        return SkipPast(at + 9, "]]>");
    default:
        return SkipPast(at + 1, ">");
    }
}

size_t XmlBoundsScan::Attribute(size_t at, std::string_view* value)
{
    at = SkipName(SkipSpace(at));
    if (at == kStop) {
        return kStop;
    }
    at = SkipSpace(at);
    if (at >= text.size() || text[at] != '=') {
        return kStop;
    }
    const size_t start = SkipSpace(at + 1);
    if (start >= text.size()) {
        return kStop;
    }
    const bool quoted = text[start] == '\'' || text[start] == '"';
    const size_t end = quoted ? QuotedValue(start + 1, text[start]) : BareValue(start);
    if (value != nullptr && end != kStop) {
        *value = quoted ? text.substr(start + 1, end - start - 2) : text.substr(start, end - start);
    }
    return end;
}

size_t XmlBoundsScan::QuotedValue(size_t at, char quote)
{
    while (at < text.size() && text[at] != quote) {
        at = Character(at, quote);
    }
    return at < text.size() ? at + 1 : kStop;
}

size_t XmlBoundsScan::BareValue(size_t at) const
{
    // TinyXML tolerates a value without quotes up to white space, '/' or
    // '>', but not a quote inside it.
    for (; at < text.size() && !IsSpace(text[at]) && text[at] != '/' && text[at] != '>'; ++at) {
        if (text[at] == '\'' || text[at] == '"') {
            return kStop;
        }
    }
    return at;
}

size_t XmlBoundsScan::Text(size_t at)
{
    if (!CountNode()) {
        return Refuse(at);
    }
    // Plain ASCII other than '&' is one character whatever the encoding, and
    // white space too; only the rest needs TinyXML's character reading.
    while (at < text.size() && text[at] != '<') {
        const char c = text[at];
        at = (Byte(c) < 0x80 && c != '&') || IsSpace(c) ? at + 1 : Character(at, '<');
    }
    return at < text.size() ? at : kStop;
}

size_t XmlBoundsScan::Character(size_t at, char end)
{
    const size_t length = utf8 ? static_cast<size_t>(TiXmlBase::utf8ByteTable[Byte(text[at])]) : 1;
    if (length == 1) {
        return text[at] == '&' ? Entity(at, end) : at + 1;
    }
    if (at + length > text.size() || text.substr(at + 1, length - 1).find(end) != std::string_view::npos) {
        return Refuse(at);
    }
    return at + length;
}

size_t XmlBoundsScan::Entity(size_t at, char end)
{
    if (At(at, "&#") && at + 2 < text.size()) {
        return CharacterReference(at, end);
    }
    for (std::string_view name : kNamedEntities) {
        if (At(at, name)) {
            return at + name.size();
        }
    }
    found.bareAmpersands.push_back(at);  // TinyXML would drop it
    return at + 1;
}

size_t XmlBoundsScan::CharacterReference(size_t at, char end)
{
    // TinyXML looks for the next ';' anywhere after "&#" and reads digits
    // backwards from it up to the nearest 'x' (hexadecimal) or '#'; it fails
    // on any other byte there, and what lies before those digits it swallows
    // unread.
    const bool hex = text[at + 2] == 'x';
    const size_t semicolon = hex && at + 3 >= text.size() ? kStop : text.find(';', at + (hex ? 3 : 2));
    if (semicolon == kStop) {
        return kStop;
    }
    size_t digits = semicolon;
    while (text[digits - 1] != (hex ? 'x' : '#')) {
        if (!IsDigit(text[--digits], hex)) {
            return kStop;
        }
    }
    if (text.substr(at, semicolon - at).find(end) != std::string_view::npos) {
        return Refuse(at);
    }
    // Outside UTF-8 TinyXML stores a reference as the one byte (char)code,
    // which the texts' reading takes as Windows-1252: a code above 0xFF loses
    // its high bits (its digits may even overflow TinyXML's count), and one
    // from 0x80 to 0x9F, a C1 control, comes out as a Windows-1252 character.
    // No digits at all are code 0 to TinyXML.
    const uint32_t code = CodeOf(text.substr(digits, semicolon - digits), hex);
    if (!IsXmlCharacter(code) || (!utf8 && !MeansItsByte(code))) {
        return Refuse(at);
    }
    return semicolon + 1;
}

uint32_t XmlBoundsScan::CodeOf(std::string_view digits, bool hex)
{
    constexpr uint32_t kPastLast = 0x110000;
    uint32_t code = 0;
    for (char digit : digits) {
        const auto value = static_cast<uint32_t>(digit <= '9' ? digit - '0' : Lower(digit) - 'a' + 10);
        code = std::min(code * (hex ? 16 : 10) + value, kPastLast);
    }
    return code;
}

bool XmlBoundsScan::MeansItsByte(uint32_t code)
{
    return code < 0x80 || (code > 0x9F && code <= 0xFF);
}

bool XmlBoundsScan::IsXmlCharacter(uint32_t code)
{
    if (code < 0x20) {
        return code == 0x9 || code == 0xA || code == 0xD;
    }
    return (code < 0xD800 || code > 0xDFFF) && code != 0xFFFE && code != 0xFFFF && code <= 0x10FFFF;
}

size_t XmlBoundsScan::Declaration(size_t at)
{
    // TinyXML reads the three attributes it knows (with their quoting) and
    // steps over anything else word by word, up to the first '>'.
    declaredEncoding = {};
    while (at < text.size()) {
        if (text[at] == '>') {
            return at + 1;
        }
        at = SkipSpace(at);
        if (AtIgnoringCase(at, "version") || AtIgnoringCase(at, "standalone")) {
            at = Attribute(at, nullptr);
        } else if (AtIgnoringCase(at, "encoding")) {
            at = Attribute(at, &declaredEncoding);
        } else {
            while (at < text.size() && text[at] != '>' && !IsSpace(text[at])) {
                ++at;
            }
        }
    }
    return kStop;
}

void XmlBoundsScan::DecideEncoding()
{
    if (declaredEncoding.find('&') != std::string_view::npos) {
        Refuse(declarationAt);  // an encoding name spelt with references: nobody writes that
        return;
    }
    const auto startsWith = [&](std::string_view prefix) { return AtIgnoringCase(declaredEncoding, prefix); };
    utf8 = declaredEncoding.empty() || startsWith("utf-8") || startsWith("utf8");
    decided = true;
}

bool XmlBoundsScan::CountNode()
{
    return ++nodes <= limits.nodes;
}

size_t XmlBoundsScan::Refuse(size_t at)
{
    if (!refused) {
        found.refusedAt = at;
    }
    refused = true;
    return kStop;
}

size_t XmlBoundsScan::SkipSpace(size_t at) const
{
    while (at < text.size()) {
        if (IsSpace(text[at])) {
            ++at;
        } else if (utf8 && Byte(text[at]) == 0xEF &&
                   std::any_of(kUtf8Marks.begin(), kUtf8Marks.end(), [&](auto mark) { return At(at, mark); })) {
            at += 3;
        } else {
            break;
        }
    }
    return at;
}

size_t XmlBoundsScan::SkipName(size_t at) const
{
    if (at >= text.size() || !IsNameStart(text[at])) {
        return kStop;
    }
    while (at < text.size() && IsNameChar(text[at])) {
        ++at;
    }
    return at;
}

size_t XmlBoundsScan::SkipPast(size_t at, std::string_view end) const
{
    const size_t found = text.find(end, std::min(at, text.size()));
    return found == std::string_view::npos ? kStop : found + end.size();
}

bool XmlBoundsScan::At(size_t at, std::string_view word) const
{
    return text.substr(std::min(at, text.size()), word.size()) == word;
}

bool XmlBoundsScan::AtIgnoringCase(size_t at, std::string_view word) const
{
    return AtIgnoringCase(text.substr(std::min(at, text.size())), word);
}

bool XmlBoundsScan::AtIgnoringCase(std::string_view here, std::string_view word)
{
    return here.size() >= word.size() &&
           std::equal(word.begin(), word.end(), here.begin(), [](char a, char b) { return Lower(a) == Lower(b); });
}
