#pragma once
// Laid-out texts by font, text and options, so that drawing or measuring an
// unchanged text shapes nothing and allocates nothing. Looking a text up
// takes a view of it; only a miss copies it. Layouts are shared: one that a
// kept text (KeptText) still holds outlives its entry here.

#include "platform/text/TextLayout.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pistevo::text {

class LayoutCache {
public:
    // Beyond this many layouts the cache starts again from empty: the
    // system's pages hold a few dozen texts, a flood of distinct ones must not
    // grow the process.
    static constexpr size_t kCapacity = 2048;

    const std::shared_ptr<TextLayout>& Layout(SizedFont& font, std::u16string_view text, const LayoutOptions& options);
    size_t Size() const { return entries.size(); }
    // How many layouts were asked for, found or made: each one hashed its text.
    size_t Lookups() const { return lookupCount; }

private:
    struct KeyView {
        const SizedFont* font;
        std::u16string_view text;
        LayoutOptions options;
    };
    struct Key {
        const SizedFont* font;
        std::u16string text;
        LayoutOptions options;

        operator KeyView() const { return {font, text, options}; }
    };
    struct Hash {
        using is_transparent = void;
        size_t operator()(const KeyView& key) const;
        size_t operator()(const Key& key) const { return (*this)(KeyView(key)); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(const KeyView& a, const KeyView& b) const;
    };

    std::unordered_map<Key, std::shared_ptr<TextLayout>, Hash, Equal> entries;
    size_t lookupCount = 0;
};

}  // namespace pistevo::text
