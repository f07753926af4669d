#pragma once
// Watches a file through inotify on a thread of its own, which posts the
// owner's message: the user-interface thread never waits for the file system.
//
// It watches the file's folder, not the file: an editor that saves by writing
// a new file and renaming it over the old one replaces the watched inode, and
// a watch on the file itself would see nothing after the first save. A file
// reached through symbolic links is watched at each place of its chain (see
// LinkChain), and the chain is taken anew whenever one of its names or
// folders changes: a link re-pointed moves the watch to its new target. A
// folder removed or moved away is waited for at the nearest folder above it
// that is there, and watched again once it is back.

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell/FileWatcher.h"

namespace pistevo::shell {

class InotifyFileWatcher final : public FileWatcher {
public:
    InotifyFileWatcher() = default;
    ~InotifyFileWatcher() override;
    InotifyFileWatcher(const InotifyFileWatcher&) = delete;
    InotifyFileWatcher& operator=(const InotifyFileWatcher&) = delete;

    bool Watch(const std::string& path, HWND owner, UINT message, std::string& error) override;
    void Stop() override;
    std::string Problem() const override;

private:
    // A place of the chain: its folder's inotify watch and the file's name.
    struct WatchedName {
        int folder;
        std::string folderPath;
        std::string name;
    };

    // The thread's loop: waits for events or for the stop request.
    void Run();
    // Reads the events there are; how many of them were new contents.
    int ReadEvents(bool& chainChanged);
    bool Concerns(int watch, const char* name, uint32_t mask, bool& chainChanged) const;
    // Watches every place of the file's chain as it is now, and lets go of
    // the watches no longer needed. False, with the reason, when the folder
    // of the path itself cannot be watched for another reason than its
    // absence. `reappeared` is set when a place's folder is watched anew
    // while the file is there: it may have come while nothing watched it.
    bool Rewatch(std::string& error, bool& reappeared);
    // What one round of watching the chain's places found.
    struct Places {
        std::vector<WatchedName> names;
        std::vector<int> nearestFolders;
        std::string error;
        bool reappeared = false;
        // False when a place changed while it was being watched.
        bool settled = true;
    };
    // Watches each place of the chain as it is now; every watch it placed
    // is added to `placed`.
    Places WatchPlaces(std::vector<int>& placed) const;
    // A folder's watch, or why it failed and the watch of the nearest
    // folder above it that is there (-1 when even that fails).
    struct FolderWatch {
        int folder = -1;
        int failure = 0;
        int nearest = -1;
    };
    FolderWatch WatchFolder(const std::string& folder, std::vector<int>& placed) const;
    void SetProblem(const std::string& reason);
    void Post(WPARAM what) const;

    std::string file;
    HWND owner = nullptr;
    UINT message = 0;
    int inotify = -1;
    int stopEvent = -1;
    std::thread thread;
    // Set by Watch, then the thread's alone while it runs.
    std::vector<WatchedName> names;
    std::vector<int> nearestFolders;

    mutable std::mutex problemLock;  // guards problem, which the thread sets
    std::string problem;
};

}  // namespace pistevo::shell
