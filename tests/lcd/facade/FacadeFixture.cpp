#include "tests/lcd/facade/FacadeFixture.h"

namespace {

// Derived classes may name the protected members of their bases; a pointer to
// such a member then reads it on any object of the base class.
struct CollectionPeek : CLCDCollection {
    static constexpr auto childrenMember = &CollectionPeek::children;
};

struct TextPeek : CLCDText {
    static constexpr auto alignmentMember = &TextPeek::alignment;
};

struct StreamingTextPeek : CLCDStreamingText {
    static constexpr auto textMember = &StreamingTextPeek::text;
    static constexpr auto gapTextMember = &StreamingTextPeek::gapText;
    static constexpr auto fontMember = &StreamingTextPeek::font;
};

}  // namespace

const std::vector<CLCDBase*>& PageChildren(CLCDCollection& page)
{
    return page.*CollectionPeek::childrenMember;
}

UINT AlignmentOf(CLCDText& text)
{
    return text.*TextPeek::alignmentMember;
}

const std::u16string& StreamingTextOf(CLCDStreamingText& text)
{
    return text.*StreamingTextPeek::textMember;
}

const std::u16string& GapTextOf(CLCDStreamingText& text)
{
    return text.*StreamingTextPeek::gapTextMember;
}

HFONT FontOf(CLCDStreamingText& text)
{
    return text.*StreamingTextPeek::fontMember;
}
