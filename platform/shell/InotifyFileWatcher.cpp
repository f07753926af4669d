#include "platform/shell/InotifyFileWatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/shell/LinkChain.h"
#include "platform/win32.h"

namespace pistevo::shell {

namespace {

namespace fs = std::filesystem;

// New contents: a file closed after writing, or one renamed into the folder.
constexpr uint32_t kNewContents = IN_CLOSE_WRITE | IN_MOVED_TO;
// A name of the chain that comes or goes, and the folder itself going.
constexpr uint32_t kChainChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
constexpr uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED;
// One mask for every watch: a folder may hold a place of the chain and be
// the nearest folder above a missing one at once, and both share the one
// watch the kernel keeps per folder. Every watch is placed again whenever the
// chain changes, and the kernel replaces a watch's mask by clearing it first:
// an event in that moment (a file's close right after its creation) is lost.
// Adding the same bits to the mask (IN_MASK_ADD) never clears it.
constexpr uint32_t kFolderEvents =
    kNewContents | kChainChanges | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_ADD;

bool Missing(int error)
{
    return error == ENOENT || error == ENOTDIR;
}

}  // namespace

InotifyFileWatcher::~InotifyFileWatcher()
{
    Stop();
}

bool InotifyFileWatcher::Watch(const std::string& path, HWND window, UINT posted, std::string& error)
{
    Stop();
    file = fs::absolute(path).lexically_normal().string();
    owner = window;
    message = posted;
    inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    stopEvent = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (inotify < 0 || stopEvent < 0) {
        error = fs::path(file).parent_path().string() + ": " + std::strerror(errno);
        Stop();
        return false;
    }
    bool reappeared = false;
    if (!Rewatch(error, reappeared)) {
        Stop();
        return false;
    }
    thread = std::thread(&InotifyFileWatcher::Run, this);
    return true;
}

void InotifyFileWatcher::Stop()
{
    if (thread.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(stopEvent, &one, sizeof one);
        thread.join();
    }
    for (int* fd : {&inotify, &stopEvent}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
    names.clear();
    nearestFolders.clear();
    std::lock_guard guard(problemLock);
    problem.clear();
}

std::string InotifyFileWatcher::Problem() const
{
    std::lock_guard guard(problemLock);
    return problem;
}

void InotifyFileWatcher::Run()
{
    pollfd waits[2] = {{inotify, POLLIN, 0}, {stopEvent, POLLIN, 0}};
    for (;;) {
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        if (waits[1].revents != 0) {
            return;
        }
        bool chainChanged = false;
        int changes = ReadEvents(chainChanged);
        if (chainChanged) {
            std::string error;
            bool reappeared = false;
            SetProblem(Rewatch(error, reappeared) ? std::string() : error);
            // A file that came while its folder was not watched yet.
            changes = changes == 0 && reappeared ? 1 : changes;
        }
        // One message per change: the owner coalesces a burst of them.
        for (; changes > 0; --changes) {
            Post(0);
        }
    }
}

int InotifyFileWatcher::ReadEvents(bool& chainChanged)
{
    alignas(inotify_event) char events[16 * 1024];
    int changes = 0;
    ssize_t length;
    while ((length = read(inotify, events, sizeof events)) > 0) {
        for (size_t at = 0; at + sizeof(inotify_event) <= static_cast<size_t>(length);) {
            inotify_event event;
            std::memcpy(&event, events + at, sizeof event);
            // The kernel pads the name with NULs, at least one.
            const char* name = event.len > 0 ? events + at + sizeof(inotify_event) : "";
            changes += Concerns(event.wd, name, event.mask, chainChanged) ? 1 : 0;
            at += sizeof(inotify_event) + event.len;
        }
    }
    return changes;
}

bool InotifyFileWatcher::Concerns(int watch, const char* name, uint32_t mask, bool& chainChanged) const
{
    // A queue that overflowed may have lost any of the events below.
    if ((mask & IN_Q_OVERFLOW) != 0) {
        chainChanged = true;
        return true;
    }
    if (std::find(nearestFolders.begin(), nearestFolders.end(), watch) != nearestFolders.end()) {
        chainChanged = true;
    }
    bool changed = false;
    for (const WatchedName& place : names) {
        if (place.folder != watch) {
            continue;
        }
        if ((mask & kFolderGone) != 0) {
            chainChanged = true;
        }
        if (place.name != name) {
            continue;
        }
        chainChanged = chainChanged || (mask & kChainChanges) != 0;
        // A new link is new contents at once; a new file is once written.
        std::error_code unknown;
        changed = changed || (mask & kNewContents) != 0 ||
                  ((mask & IN_CREATE) != 0 && fs::is_symlink(fs::path(place.folderPath) / place.name, unknown));
    }
    return changed;
}

bool InotifyFileWatcher::Rewatch(std::string& error, bool& reappeared)
{
    // A watch sees only what happens after it is placed: a folder made or a
    // link changed while the places are being watched is in no watch's
    // events. So the places are looked at again once watched, and watched
    // anew until they hold still (a few tries: a chain that keeps changing
    // is watched as it last was, and its next change is seen).
    constexpr int kTries = 8;
    Places now;
    std::vector<int> placed;
    for (int tries = 0; tries < kTries; ++tries) {
        now = WatchPlaces(placed);
        if (now.settled) {
            break;
        }
    }
    const auto needed = [&now](int watch) {
        return std::find(now.nearestFolders.begin(), now.nearestFolders.end(), watch) != now.nearestFolders.end() ||
               std::any_of(now.names.begin(), now.names.end(),
                           [watch](const WatchedName& place) { return place.folder == watch; });
    };
    for (const WatchedName& place : names) {
        placed.push_back(place.folder);
    }
    placed.insert(placed.end(), nearestFolders.begin(), nearestFolders.end());
    std::sort(placed.begin(), placed.end());
    placed.erase(std::unique(placed.begin(), placed.end()), placed.end());
    for (const int watch : placed) {
        if (!needed(watch)) {
            inotify_rm_watch(inotify, watch);
        }
    }
    names = std::move(now.names);
    nearestFolders = std::move(now.nearestFolders);
    reappeared = reappeared || now.reappeared;
    if (!now.error.empty()) {
        error = now.error;
    }
    return now.error.empty();
}

InotifyFileWatcher::Places InotifyFileWatcher::WatchPlaces(std::vector<int>& placed) const
{
    Places now;
    const std::vector<fs::path> chain = LinkChain::Of(file);
    for (size_t i = 0; i < chain.size(); ++i) {
        const std::string folder = chain[i].parent_path().string();
        FolderWatch watch = WatchFolder(folder, placed);
        if (watch.folder < 0) {
            // The folder may have come, or changed, between the failed watch
            // of it and the watch of the one above: that one's events hold
            // nothing of it. Watched again the same way, it held still.
            const FolderWatch again = WatchFolder(folder, placed);
            now.settled =
                now.settled && again.folder < 0 && again.failure == watch.failure && again.nearest == watch.nearest;
            watch = again;
        }
        if (watch.folder >= 0) {
            const bool anew = std::none_of(names.begin(), names.end(),
                                           [&watch](const WatchedName& place) { return place.folder == watch.folder; });
            std::error_code unknown;
            now.reappeared = now.reappeared || (anew && fs::exists(chain[i], unknown));
            now.names.push_back({watch.folder, folder, chain[i].filename().string()});
            continue;
        }
        // The places past the first are a help, not a must: without them
        // the path's own folder still sees the file replaced.
        if (!Missing(watch.failure) && i == 0) {
            now.error = folder + ": " + std::strerror(watch.failure);
        }
        if (watch.nearest >= 0) {
            now.nearestFolders.push_back(watch.nearest);
        }
    }
    now.settled = now.settled && LinkChain::Of(file) == chain;
    return now;
}

InotifyFileWatcher::FolderWatch InotifyFileWatcher::WatchFolder(const std::string& folder,
                                                                std::vector<int>& placed) const
{
    FolderWatch watch;
    watch.folder = inotify_add_watch(inotify, folder.c_str(), kFolderEvents);
    if (watch.folder >= 0) {
        placed.push_back(watch.folder);
        return watch;
    }
    watch.failure = errno;
    // Missing or not to be watched, the folder may be made or mended: the
    // nearest folder above it that is there sees that.
    for (fs::path above = fs::path(folder).parent_path();; above = above.parent_path()) {
        watch.nearest = inotify_add_watch(inotify, above.c_str(), kFolderEvents);
        if (watch.nearest >= 0) {
            placed.push_back(watch.nearest);
            return watch;
        }
        if (!Missing(errno) || above == above.root_path() || above.empty()) {
            return watch;
        }
    }
}

void InotifyFileWatcher::SetProblem(const std::string& reason)
{
    {
        std::lock_guard guard(problemLock);
        if (problem == reason) {
            return;
        }
        problem = reason;
    }
    Post(kProblemChanged);
}

void InotifyFileWatcher::Post(WPARAM what) const
{
    PostMessageW(owner, message, what, 0);
}

}  // namespace pistevo::shell
