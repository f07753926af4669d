#pragma once
// Test helper: the deepest element nesting in the tree TinyXML builds from a
// document (or had built when it stopped), walked without recursion so that
// it is safe on any tree.

#include <algorithm>
#include <cstddef>
#include <string>

#include <tinyxml.h>

inline size_t ParsedDepth(const std::string& document)
{
    TiXmlDocument parsed;
    parsed.Parse(document.c_str());
    size_t deepest = 0;
    size_t depth = 0;  // of `node`'s parent, the document being 0
    const TiXmlNode* node = parsed.FirstChild();
    while (node != nullptr) {
        if (node->ToElement()) {
            deepest = std::max(deepest, depth + 1);
        }
        if (node->FirstChild()) {
            node = node->FirstChild();
            ++depth;
            continue;
        }
        while (node != nullptr && node->NextSibling() == nullptr) {
            node = node->Parent() == &parsed ? nullptr : node->Parent();
            --depth;
        }
        if (node != nullptr) {
            node = node->NextSibling();
        }
    }
    return deepest;
}
