#include "platform/shell/LinkChain.h"

#include <algorithm>
#include <system_error>

namespace pistevo::shell {

namespace {

// As the kernel follows them before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

}  // namespace

std::vector<std::filesystem::path> LinkChain::Of(const std::filesystem::path& path)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> places{fs::absolute(path).lexically_normal()};
    std::error_code error;
    for (int links = 0; links < kMaxLinks && fs::is_symlink(places.back(), error); ++links) {
        const fs::path target = fs::read_symlink(places.back(), error);
        if (error) {
            break;
        }
        const fs::path next = (places.back().parent_path() / target).lexically_normal();
        if (std::find(places.begin(), places.end(), next) != places.end()) {
            break;
        }
        places.push_back(next);
    }
    // A folder on the way that is itself a link leads elsewhere again; the
    // real place is watched as well.
    const fs::path real = fs::weakly_canonical(places.front(), error);
    if (!error && std::find(places.begin(), places.end(), real) == places.end()) {
        places.push_back(real);
    }
    return places;
}

}  // namespace pistevo::shell
