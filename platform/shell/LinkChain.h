#pragma once
// The places through which a path reaches its file: the path itself, then
// each symbolic link it leads through, the last being the file's real place.
// A change at any of them is a change of what the path reads, and a link
// re-pointed changes the places after it.

#include <filesystem>
#include <vector>

namespace pistevo::shell {

class LinkChain {
public:
    // Absolute and lexically normal, the path first; a path that is no link
    // is a chain of one. A loop of links ends the chain where it closes.
    static std::vector<std::filesystem::path> Of(const std::filesystem::path& path);
};

}  // namespace pistevo::shell
