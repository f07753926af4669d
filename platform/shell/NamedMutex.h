#pragma once
// The named mutex of this platform: a lock file in the user's own runtime
// directory, held with flock for as long as the mutex is owned. The kernel
// drops the lock when the process ends, however it ends.

#include <optional>
#include <string>
#include <string_view>

#include "platform/kernel/KernelObject.h"
#include "platform/win32/types.h"

namespace pistevo::shell {

class NamedMutex : public pistevo::kernel::KernelObject {
public:
    enum class Result { Owned, HeldElsewhere, Failed };

    // $XDG_RUNTIME_DIR/pistevo, else /tmp/pistevo-UID.
    static std::string Directory();
    // Why the last CreateMutexW failed (the path and the system's reason).
    static const std::string& LastFailure();

    // The process that owns the mutex of that name now, as the owner wrote
    // it into the lock file; nothing when no process holds it.
    static std::optional<long> OwnerOf(std::u16string_view name);

    explicit NamedMutex(std::u16string_view name);
    ~NamedMutex() override;
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Makes the directory and the file and tries the lock, without waiting.
    Result Open(bool takeOwnership);
    bool Release();

private:
    static bool PrepareDirectory(const std::string& directory);
    static std::string PathOf(std::u16string_view name);
    void WriteOwner();
    static void Fail(const std::string& what, int error);

    std::string path;
    int fd = -1;
    bool owned = false;
};

}  // namespace pistevo::shell
