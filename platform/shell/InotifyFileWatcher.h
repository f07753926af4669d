#pragma once
// Watches a file through inotify on a thread of its own, which posts the
// owner's message: the user-interface thread never waits for the file system.
//
// It watches the file's folder, not the file: an editor that saves by writing
// a new file and renaming it over the old one replaces the watched inode, and
// a watch on the file itself would see nothing after the first save. A file
// reached through a symbolic link is watched both where the link is and where
// its target was when the watch began.

#include <string>
#include <thread>
#include <vector>

#include "platform/shell/FileWatcher.h"

namespace pistevo::shell {

// A name in a watched folder: the folder's inotify watch and the file's name.
struct WatchedName {
    int folder;
    std::string name;
};

class InotifyFileWatcher final : public FileWatcher {
public:
    InotifyFileWatcher() = default;
    ~InotifyFileWatcher() override;
    InotifyFileWatcher(const InotifyFileWatcher&) = delete;
    InotifyFileWatcher& operator=(const InotifyFileWatcher&) = delete;

    bool Watch(const std::string& path, HWND owner, UINT message, std::string& error) override;
    void Stop() override;

private:
    // The thread's loop: waits for events on the folder or for the stop
    // request, and posts once for every event that names a watched file.
    void Run(std::vector<WatchedName> watched, HWND owner, UINT message);

    int inotify = -1;
    int stopEvent = -1;
    std::thread thread;
};

}  // namespace pistevo::shell
