#include "platform/shell/NamedMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/kernel/AnsiCodePage.h"

namespace pistevo::shell {

namespace {

std::string failure;

// Only letters, digits, '_', '-' and '.' reach the file name, so that a name
// can never climb out of the directory.
std::string FileNameOf(std::u16string_view name)
{
    std::string file;
    for (char16_t c : name) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'_' || c == u'-' || c == u'.';
        file += plain ? static_cast<char>(c) : '_';
    }
    return file + ".lock";
}

}  // namespace

std::string NamedMutex::Directory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        return std::string(runtime) + "/pistevo";
    }
    return "/tmp/pistevo-" + std::to_string(getuid());
}

const std::string& NamedMutex::LastFailure()
{
    return failure;
}

void NamedMutex::Fail(const std::string& what, int error)
{
    failure = what + ": " + std::strerror(error);
}

std::string NamedMutex::PathOf(std::u16string_view name)
{
    return Directory() + "/" + FileNameOf(name);
}

NamedMutex::NamedMutex(std::u16string_view name) : path(PathOf(name)) {}

std::optional<long> NamedMutex::OwnerOf(std::u16string_view name)
{
    const int file = open(PathOf(name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (file < 0) {
        return std::nullopt;
    }
    std::optional<long> owner;
    // Held elsewhere only while the lock cannot be had; a lock we get is
    // given back at once.
    if (flock(file, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        char text[32] = {};
        const ssize_t length = pread(file, text, sizeof text - 1, 0);
        char* end = nullptr;
        const long pid = length > 0 ? std::strtol(text, &end, 10) : 0;
        if (pid > 0 && end != nullptr && *end == '\n') {
            owner = pid;
        }
    }
    close(file);
    return owner;
}

void NamedMutex::WriteOwner()
{
    // Read by OwnerOf, so that `pistevo --quit` knows whom to ask.
    const std::string text = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = pwrite(fd, text.data(), text.size(), 0);
    }
}

NamedMutex::~NamedMutex()
{
    Release();
    if (fd >= 0) {
        close(fd);
    }
}

bool NamedMutex::PrepareDirectory(const std::string& directory)
{
    if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        Fail(directory, errno);
        return false;
    }
    // In a shared /tmp another user could have made the directory first, or
    // put a link there: only a real directory of our own, closed to others,
    // may hold our lock.
    struct stat status {};
    if (lstat(directory.c_str(), &status) != 0) {
        Fail(directory, errno);
        return false;
    }
    if (!S_ISDIR(status.st_mode) || status.st_uid != getuid() || (status.st_mode & 0077) != 0) {
        failure = directory + ": not a private directory of this user";
        return false;
    }
    return true;
}

NamedMutex::Result NamedMutex::Open(bool takeOwnership)
{
    if (!PrepareDirectory(Directory())) {
        return Result::Failed;
    }
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        Fail(path, errno);
        return Result::Failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return Result::HeldElsewhere;
        }
        Fail(path, errno);
        return Result::Failed;
    }
    owned = true;
    if (!takeOwnership) {
        // Made, not owned: the lock only served to learn whether another
        // process holds it.
        Release();
    } else {
        WriteOwner();
    }
    return Result::Owned;
}

bool NamedMutex::Release()
{
    if (!owned) {
        return false;
    }
    flock(fd, LOCK_UN);
    owned = false;
    return true;
}

}  // namespace pistevo::shell
