#pragma once
// Tells a window that a file has new contents. A desktop watches the file
// system (InotifyFileWatcher); tests say when a file changed
// (RecordingFileWatcher).

#include <string>

#include "platform/win32/types.h"

namespace pistevo::shell {

class FileWatcher {
public:
    // The wParam of the owner's message when Problem() has changed; new
    // contents come with wParam 0.
    static constexpr WPARAM kProblemChanged = 1;

    virtual ~FileWatcher() = default;

    // From now on, posts `message` (wParam and lParam 0) to `owner` each time
    // `path` gets new contents: written and closed in place, or replaced
    // whole by a rename, as editors save. A watch replaces the one before,
    // and takes the file's links and folders as they are now. False, with
    // the reason in `error` and nothing watched, when the file's folder
    // cannot be watched.
    virtual bool Watch(const std::string& path, HWND owner, UINT message, std::string& error) = 0;
    // Stops watching; nothing is posted after it returns.
    virtual void Stop() = 0;
    // Why the file is no longer watched, "FOLDER: REASON", where a watch
    // that ran has been lost since; empty while it is watched.
    virtual std::string Problem() const = 0;
};

}  // namespace pistevo::shell
