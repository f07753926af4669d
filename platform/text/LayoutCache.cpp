/*
 * Finds a layout by font, text and effective options, and makes it on a miss. Lookups hash and
 * compare a KeyView, so the caller's text is copied only when an entry is added.
 */
#include "platform/text/LayoutCache.h"

#include <functional>

namespace pistevo::text {

size_t LayoutCache::Hash::operator()(const KeyView& key) const
{
    size_t hash = std::hash<std::u16string_view>{}(key.text);
    const auto mix = [&hash](size_t value) { hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2); };
    mix(std::hash<const void*>{}(key.font));
    // Each flag has its own bit: both set give 3, word break alone 2.
    mix(size_t(key.options.singleLine) | size_t(key.options.wordBreak) << 1);
    mix(std::hash<int>{}(key.options.width));
    return hash;
}

bool LayoutCache::Equal::operator()(const KeyView& a, const KeyView& b) const
{
    return a.font == b.font && a.options == b.options && a.text == b.text;
}

const std::shared_ptr<TextLayout>& LayoutCache::Layout(SizedFont& font, std::u16string_view text,
                                                       const LayoutOptions& requested)
{
    ++lookupCount;
    const LayoutOptions options = requested.Effective();
    const KeyView view{&font, text, options};
    if (auto found = entries.find(view); found != entries.end())
        return found->second;
    // Clearing ends every reference returned so far; a caller that needs its layout longer must
    // hold a copy of the shared_ptr.
    if (entries.size() >= kCapacity)
        entries.clear();
    auto laid = std::make_shared<TextLayout>(font, text, options);
    return entries.emplace(Key{&font, std::u16string(text), options}, std::move(laid)).first->second;
}

}  // namespace pistevo::text
