#pragma once
// A check of a document's bytes before TinyXML parses them. TinyXML parses
// each nested element with one more level of recursion (and frees the tree
// the same way), so a few hundred kilobytes of "<a><a><a>..." overflow the
// stack. This scan follows TinyXML's own reading of the markup (what starts
// an element, a comment, a CDATA section, a declaration, an unknown tag, an
// attribute value, an end tag) without recursion, and reports whether the
// element nesting stays within a limit.
//
// It also refuses the two constructs in which TinyXML's character reader
// swallows bytes that should have been markup, since no well-formed document
// holds them and they would make the parser's reading differ from the scan's:
// a numeric character reference whose span up to its ';' holds '<', '>' or a
// quote, and (once the document is read as UTF-8) a multi-byte lead byte
// followed by ASCII or by the end of the text; the latter also makes TinyXML
// read past the end of its buffer.

#include <cstddef>
#include <string>
#include <string_view>

class XmlNestingScan {
public:
    // `document` is the text as TinyXML gets it from a file: up to its first
    // NUL, with CR LF and lone CR turned into LF (see Normalise).
    static bool Accepts(std::string_view document, size_t maxDepth);

    // What TinyXML's file loading does to the bytes before parsing.
    static std::string Normalise(std::string_view bytes);

private:
    explicit XmlNestingScan(std::string_view text) : text(text) {}

    // Each step starts at a position and returns where TinyXML's reading goes
    // on, or kStop where TinyXML ends the parse (an error, or the end).
    static constexpr size_t kStop = std::string_view::npos;

    bool Run(size_t maxDepth);
    size_t Markup(size_t at);
    size_t StartTag(size_t at);
    // Steps over one attribute; `value`, when given, receives its value.
    size_t Attribute(size_t at, std::string_view* value);
    size_t Declaration(size_t at);
    void DecideEncoding(std::string_view name);
    size_t SkipSpace(size_t at) const;
    size_t SkipName(size_t at) const;
    size_t SkipPast(size_t at, std::string_view end) const;
    bool At(size_t at, std::string_view word) const;
    bool AtIgnoringCase(size_t at, std::string_view word) const;
    static bool AtIgnoringCase(std::string_view here, std::string_view word);
    bool HasHiddenMarkup() const;

    std::string_view text;
    bool utf8 = false;         // TinyXML's encoding, once it has decided
    bool decided = false;      // whether the encoding is settled
    bool refused = false;      // a document this scan cannot follow
    size_t depth = 0;
    size_t deepest = 0;
};
