#pragma once
// A check of a document's bytes before TinyXML parses them, for what the
// parser itself does not bound. TinyXML parses each nested element with one
// more level of recursion (and frees the tree the same way), so a few hundred
// kilobytes of "<a><a><a>..." overflow the stack; it checks an element's
// attributes for duplicates pairwise, so one element with 100,000 attributes
// takes minutes; and it spends some hundred bytes of memory on every node, so
// a file of tiny nodes costs fifty times its size. This scan reads the
// document as TinyXML does (what starts an element, a comment, a CDATA
// section, a declaration, an unknown tag, an attribute value, a text, an end
// tag, and where TinyXML stops), without recursion, and refuses it when the
// nesting, the attributes of one element or the number of nodes exceed their
// limits.
//
// TinyXML's character reader takes a character reference "&#...;" whole up to
// its ';', and, once the document is read as UTF-8, a lead byte together with
// the bytes its length says (TinyXML's own table) whatever those bytes are.
// Where the bytes so swallowed hold the markup that ends the text being read
// (the '<' after a text, the closing quote of an attribute value), or run past
// the end of the document (where TinyXML would read beyond its buffer), the
// scan refuses the document; everywhere else it steps over them as TinyXML
// does. Comments, CDATA sections and unknown tags are read byte for byte.
// In a document TinyXML does not read as UTF-8 it also refuses a character
// reference that the one byte TinyXML stores for it cannot show: a code above
// 0xFF, or a C1 control (0x80 to 0x9F), which would read as Windows-1252. In
// any document it refuses a reference to a character XML does not allow (a
// control other than tab, line feed and carriage return, a surrogate, U+FFFE,
// U+FFFF, or beyond U+10FFFF), which TinyXML would store as that control or
// as bytes that are no character at all.
//
// TinyXML drops an '&' that starts neither a character reference nor one of
// its five named entities ("Airport & Co" would read "Airport  Co"); the scan
// notes where each such '&' stands in a text or an attribute value, so that
// the loader can keep it as the user wrote it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class XmlBoundsScan {
public:
    struct Limits {
        size_t depth;       // element nesting, the root element being 1
        size_t attributes;  // on one element
        size_t nodes;       // every node TinyXML makes, attributes included
    };

    // What a scan found besides its verdict.
    struct Findings {
        // Where the document was refused (the start of what it refused);
        // npos where it was accepted, or refused for no place in it.
        size_t refusedAt = std::string_view::npos;
        // The offset of every '&' that TinyXML would drop, in order.
        std::vector<size_t> bareAmpersands;
    };

    // `document` is the text as TinyXML gets it from a file: up to its first
    // NUL, with CR LF and lone CR turned into LF (see Normalise).
    static bool Accepts(std::string_view document, const Limits& limits, Findings* findings = nullptr);

    // What TinyXML's file loading does to the bytes before parsing.
    static std::string Normalise(std::string_view bytes);

    // The document with each '&' at `bareAmpersands` (the offsets a scan
    // found) written as "&amp;", which TinyXML reads as the '&' the user
    // wrote. No line break is added, so TinyXML's lines stay the file's.
    static std::string KeepBareAmpersands(std::string_view document, const std::vector<size_t>& bareAmpersands);

private:
    enum class Node { Declaration, Comment, Cdata, Unknown, Element };

    XmlBoundsScan(std::string_view text, const Limits& limits) : text(text), limits(limits) {}

    // Each step starts at a position and returns where TinyXML's reading goes
    // on, or kStop where TinyXML ends the parse (an error, or the end) or
    // where the scan refuses the document.
    static constexpr size_t kStop = std::string_view::npos;

    bool Run();
    Node Identify(size_t at) const;
    size_t Element(size_t at);
    size_t Content(size_t at);
    size_t StartTag(size_t at);
    size_t EndTag(size_t at);
    size_t Leaf(Node kind, size_t at);
    // Steps over one attribute; `value`, when given, receives its raw value.
    size_t Attribute(size_t at, std::string_view* value);
    size_t QuotedValue(size_t at, char quote);
    size_t BareValue(size_t at) const;
    size_t Text(size_t at);
    size_t Character(size_t at, char end);
    size_t Entity(size_t at, char end);
    size_t CharacterReference(size_t at, char end);
    // A reference's code, counted no further than the first value past
    // the last character, so that no run of digits overflows.
    static uint32_t CodeOf(std::string_view digits, bool hex);
    // Whether a reference's code, outside UTF-8, is shown as itself.
    static bool MeansItsByte(uint32_t code);
    static bool IsXmlCharacter(uint32_t code);
    size_t Declaration(size_t at);
    void DecideEncoding();
    bool CountNode();
    // Refuses the document for what starts at `at`.
    size_t Refuse(size_t at);
    size_t SkipSpace(size_t at) const;
    size_t SkipName(size_t at) const;
    size_t SkipPast(size_t at, std::string_view end) const;
    bool At(size_t at, std::string_view word) const;
    bool AtIgnoringCase(size_t at, std::string_view word) const;
    static bool AtIgnoringCase(std::string_view here, std::string_view word);

    std::string_view text;
    Limits limits;
    std::vector<std::string_view> open;  // names of the open elements, innermost last
    std::string_view declaredEncoding;   // of the declaration last read
    size_t declarationAt = 0;            // where that declaration starts
    Findings found;
    size_t nodes = 0;
    bool utf8 = false;     // TinyXML's encoding, once it has decided
    bool decided = false;  // whether the encoding is settled
    bool refused = false;
};
