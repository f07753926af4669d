#include "platform/shell/InotifyFileWatcher.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/win32.h"

namespace pistevo::shell {

namespace {

// New contents: a file closed after writing, or one renamed into the folder.
constexpr uint32_t kNewContents = IN_CLOSE_WRITE | IN_MOVED_TO;

// How many of a batch of events read from inotify concern a watched name. A
// queue that overflowed may have lost such events, so it counts as one.
int EventsNaming(const char* events, size_t length, const std::vector<WatchedName>& watched)
{
    int count = 0;
    for (size_t at = 0; at + sizeof(inotify_event) <= length;) {
        inotify_event event;
        std::memcpy(&event, events + at, sizeof event);
        // The kernel pads the name with NULs, at least one.
        const char* name = events + at + sizeof(inotify_event);
        // The lambda takes the watch descriptor alone: the event itself ends
        // in a flexible array, which a lambda may not capture.
        const int folder = event.wd;
        const bool named = event.len > 0 && std::any_of(watched.begin(), watched.end(), [&](const WatchedName& w) {
                               return w.folder == folder && w.name == name;
                           });
        if (named || (event.mask & IN_Q_OVERFLOW) != 0) {
            ++count;
        }
        at += sizeof(inotify_event) + event.len;
    }
    return count;
}

}  // namespace

InotifyFileWatcher::~InotifyFileWatcher() { Stop(); }

bool InotifyFileWatcher::Watch(const std::string& path, HWND owner, UINT message, std::string& error)
{
    Stop();
    namespace fs = std::filesystem;
    const fs::path file = fs::absolute(path).lexically_normal();
    const std::string folder = file.parent_path().string();
    inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    stopEvent = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const int linkFolder =
        inotify < 0 || stopEvent < 0 ? -1 : inotify_add_watch(inotify, folder.c_str(), kNewContents | IN_ONLYDIR);
    if (linkFolder < 0) {
        error = folder + ": " + std::strerror(errno);
        Stop();
        return false;
    }
    std::vector<WatchedName> watched{{linkFolder, file.filename().string()}};
    // Where the file is reached through links, its real place is watched as
    // well, so that a save through the link (written into the target) is
    // seen. That folder is a help, not a must: without it the link's own
    // folder still sees the file replaced.
    std::error_code unresolved;
    const fs::path target = fs::canonical(file, unresolved);
    if (!unresolved && target != file) {
        const int targetFolder =
            inotify_add_watch(inotify, target.parent_path().c_str(), kNewContents | IN_ONLYDIR);
        if (targetFolder >= 0) {
            watched.push_back({targetFolder, target.filename().string()});
        }
    }
    thread = std::thread(&InotifyFileWatcher::Run, this, std::move(watched), owner, message);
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
}

void InotifyFileWatcher::Run(std::vector<WatchedName> watched, HWND owner, UINT message)
{
    alignas(inotify_event) char events[16 * 1024];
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
        // One message per event: the owner coalesces a burst of them.
        ssize_t length;
        while ((length = read(inotify, events, sizeof events)) > 0) {
            for (int n = EventsNaming(events, static_cast<size_t>(length), watched); n > 0; --n) {
                PostMessageW(owner, message, 0, 0);
            }
        }
    }
}

}  // namespace pistevo::shell
