#pragma once
// Reads the airfields file into a list of AirbaseInfo: a root "Airfields"
// holding "Airbase" elements of fifteen field elements each, in a fixed order.
// Every fault stops the load with an AirfieldsLoadError (a std::runtime_error)
// whose message is one of the fixed texts ("bad parse", "bad root: NAME",
// "bad airbase: NAME", "no FIELD attribute") and which carries the system's
// reason when the file could not be opened or read, or else the line of the
// fault and the airbase it is in; records appended before the fault stay in
// the list.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/AirbaseInfo.h"
#include "data/AirfieldsLoadError.h"
#include "data/AirfieldsLoadReport.h"

class TiXmlElement;

class AirfieldsLoader {
public:
    static constexpr const char* kDefaultFileName = "Airfields.xml";
    // Bounds on what the parser is given, so that no file can exhaust memory,
    // time or the stack: a file above the size, with more XML nodes (elements,
    // texts, comments, attributes, ...) than the count, with more attributes
    // on one element, or nested deeper than the depth (the format needs four
    // levels), is refused as "bad parse". The parser's tree costs up to about
    // 230 bytes per node, so the count bounds a file of tiny nodes; a file of
    // plain airfields reaches the size first, at about 8,000 of them.
    static constexpr size_t kMaxFileBytes = 4u << 20;
    static constexpr size_t kMaxNodes = 500'000;
    static constexpr size_t kMaxAttributes = 64;
    static constexpr size_t kMaxNesting = 64;
    // A field longer than this is refused as "bad parse" too: the pages lay
    // out the current airfield's texts whole, at some hundred bytes of memory
    // per character, and a text the size of the file would take gigabytes
    // to show. Real notes are a few hundred bytes.
    static constexpr size_t kMaxFieldBytes = 64u << 10;

    explicit AirfieldsLoader(std::string fileName = kDefaultFileName);

    // Reads the file and appends its airfields to `list`, and, when given a
    // `report`, where each of them stands in the file. Only a regular file
    // is read: a FIFO, a directory or a device is refused without waiting on
    // it, so that no path can hold the caller up.
    void LoadAirfields(std::vector<AirbaseInfo>& list, AirfieldsLoadReport* report = nullptr) const;

    // The same, for a descriptor the caller has opened (standard input, which
    // may be a pipe): read to its end, within the same size bound, and left
    // open.
    static void LoadAirfieldsFromDescriptor(int descriptor, std::vector<AirbaseInfo>& list,
                                            AirfieldsLoadReport* report = nullptr);

    // The same, for the bytes of a file already read.
    static void LoadAirfieldsFrom(std::string_view bytes, std::vector<AirbaseInfo>& list,
                                  AirfieldsLoadReport* report = nullptr);

    // One child element of the root, which must be a complete "Airbase".
    static AirbaseInfo ParseAirbase(const TiXmlElement& element);

    // The value of the element's only child node when that is a text or a
    // CDATA section; empty otherwise (none, more than one, a comment, ...).
    static std::string ElementText(const TiXmlElement& element);

private:
    // ParseAirbase of the airbase at `position` in the list (from 1; 0 where
    // it is not known), noting the lines of the element and its fields in
    // `lines`.
    static AirbaseInfo ParseAirbase(const TiXmlElement& element, size_t position,
                                    AirfieldsLoadReport::AirbaseLines& lines);

    std::string fileName;
};
