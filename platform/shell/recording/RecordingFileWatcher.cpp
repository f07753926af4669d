/*
 * Plays the part of a file watcher without touching the disk: Watch stores a window and a message,
 * and Change and SetProblem post that message when a test asks.
 */
#include "platform/shell/recording/RecordingFileWatcher.h"

#include <utility>

#include "platform/win32.h"

namespace pistevo::shell {

bool RecordingFileWatcher::Watch(const std::string& file, HWND window, UINT posted, std::string& error)
{
    ++watches;
    problem.clear();
    if (!failure.empty()) {
        // The exchange empties `failure`, so one call fails and the next can succeed.
        error = std::exchange(failure, {});
        watching = false;
        return false;
    }
    path = file;
    owner = window;
    message = posted;
    watching = true;
    return true;
}

bool RecordingFileWatcher::Change() const
{
    return watching && PostMessageW(owner, message, 0, 0) != FALSE;
}

bool RecordingFileWatcher::SetProblem(std::string reason)
{
    problem = std::move(reason);
    return watching && PostMessageW(owner, message, kProblemChanged, 0) != FALSE;
}

}  // namespace pistevo::shell
