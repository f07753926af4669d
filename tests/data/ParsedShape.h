#pragma once
// Test helper: the shape of the tree TinyXML builds from a document (or had
// built when it stopped): its deepest element nesting, the most attributes on
// one element, and its number of nodes with the attributes counted as nodes.
// Walked without recursion, so that it is safe on any tree.

#include <algorithm>
#include <cstddef>
#include <string>

#include <tinyxml.h>

struct ParsedShape {
    size_t depth = 0;
    size_t attributes = 0;
    size_t nodes = 0;

    explicit ParsedShape(const std::string& document)
    {
        TiXmlDocument parsed;
        parsed.Parse(document.c_str());
        size_t level = 0;  // of `node`'s parent, the document being 0
        const TiXmlNode* node = parsed.FirstChild();
        while (node != nullptr) {
            Count(*node, level + 1);
            if (node->FirstChild()) {
                node = node->FirstChild();
                ++level;
                continue;
            }
            while (node != nullptr && node->NextSibling() == nullptr) {
                node = node->Parent() == &parsed ? nullptr : node->Parent();
                --level;
            }
            if (node != nullptr) {
                node = node->NextSibling();
            }
        }
    }

private:
    void Count(const TiXmlNode& node, size_t level)
    {
        ++nodes;
        const TiXmlElement* element = node.ToElement();
        if (element == nullptr) {
            return;
        }
        depth = std::max(depth, level);
        size_t own = 0;
        for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next()) {
            ++own;
        }
        attributes = std::max(attributes, own);
        nodes += own;
    }
};
