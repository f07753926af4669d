#pragma once
// The file watcher of the tests: it remembers what it was asked to watch, and
// a test says when the file changed.

#include <string>

#include "platform/shell/FileWatcher.h"

namespace pistevo::shell {

class RecordingFileWatcher final : public FileWatcher {
public:
    bool Watch(const std::string& path, HWND owner, UINT message, std::string& error) override;
    void Stop() override { watching = false; }
    std::string Problem() const override { return problem; }

    // The next Watch fails with this reason.
    void FailNextWatch(std::string reason) { failure = std::move(reason); }
    // Posts the owner's message, as a change on the disk would; false when
    // nothing is watched.
    bool Change() const;
    // The watch lost (a reason) or back (empty), told to the owner as the
    // file system's watcher tells it; false when nothing is watched.
    bool SetProblem(std::string reason);
    // How many times Watch was called.
    int Watches() const { return watches; }

    bool Watching() const { return watching; }
    const std::string& Path() const { return path; }

private:
    std::string failure;
    std::string problem;
    int watches = 0;
    std::string path;
    HWND owner = nullptr;
    UINT message = 0;
    bool watching = false;
};

}  // namespace pistevo::shell
