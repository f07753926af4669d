/*
 * Writes by way of temporary files: one is created beside the target, filled and synced, and then
 * renamed or linked to its final name, while its destructor clears the temporary name. Write goes
 * through this once for the backup, where a target exists, and once for the new text, and finally
 * syncs the folder so that the names reach the disk as well as the contents. Failed system calls
 * on the files become ImportError with the system's text.
 */
#include "tools/pistevo-import/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "tools/pistevo-import/ImportError.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& path, int error)
{
    throw ImportError(path + ": " + std::generic_category().message(error));
}

// A single write may take only part of the text, so the part taken is cut off the front and the
// rest tried again. A call interrupted by a signal is repeated.
bool WriteAll(int descriptor, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = write(descriptor, text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// A fresh private file in the target's folder, removed again unless kept.
class TemporaryFile {
public:
    // The temporary file has to share the target's folder because rename and link do not work
    // across file systems. For "out/a.json" the template is "out/.a.json.XXXXXX".
    explicit TemporaryFile(const fs::path& target)
        : path((target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string())
    {
        // Replaces the X's within path itself, so from here on path names the file that was
        // created.
        descriptor = mkostemp(path.data(), O_CLOEXEC);
        if (descriptor < 0) {
            Fail(path, errno);
        }
    }
    ~TemporaryFile()
    {
        if (descriptor >= 0) {
            close(descriptor);
        }
        if (!kept) {
            unlink(path.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Writes the text with the given permissions and flushes it to disk.
    void Fill(std::string_view text, mode_t mode)
    {
        // The file is created readable by its owner only, so the mode is set explicitly, and
        // fchmod is not subject to the umask. The fsync must precede the renaming, or a crash
        // could leave the final name on incomplete contents.
        if (!WriteAll(descriptor, text) || fchmod(descriptor, mode) != 0 || fsync(descriptor) != 0) {
            Fail(path, errno);
        }
        const int status = close(descriptor);
        // Cleared before the status is examined, so that the destructor does not close the
        // descriptor a second time when Fail throws.
        descriptor = -1;
        if (status != 0) {
            Fail(path, errno);
        }
    }

    void RenameTo(const fs::path& target)
    {
        if (rename(path.c_str(), target.c_str()) != 0) {
            Fail(target.string(), errno);
        }
        // The temporary name is gone after the rename, and the destructor must not unlink whatever
        // may bear it later.
        kept = true;
    }

    // Links the file in as `target`, which must not exist yet.
    void LinkTo(const fs::path& target)
    {
        // Unlike rename, link fails when the target exists. kept stays false on success: the
        // destructor then removes the temporary name, and the contents live on under the target's.
        if (link(path.c_str(), target.c_str()) != 0) {
            if (errno == EEXIST) {
                throw ImportError(target.string() + " exists; --force replaces it, --merge adds to it");
            }
            Fail(target.string(), errno);
        }
    }

private:
    std::string path;
    int descriptor = -1;
    bool kept = false;
};

mode_t NewFileMode()
{
    // The umask can only be read by setting it, so it is put back at once. A mask of 022 gives new
    // files the mode 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string Contents(const fs::path& path)
{
    // O_NONBLOCK keeps the open from hanging should the path have become a FIFO since it was found
    // to be a regular file.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        Fail(path.string(), errno);
    }
    std::string bytes;
    char chunk[64 * 1024];
    ssize_t got = 0;
    while ((got = read(descriptor, chunk, sizeof chunk)) != 0) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            // Saved first because close may overwrite errno.
            const int error = errno;
            close(descriptor);
            Fail(path.string(), error);
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
    close(descriptor);
    return bytes;
}

void SyncFolder(const fs::path& folder)
{
    // A bare file name has an empty parent path, which stands for the current folder. Failures are
    // ignored, since the file is already in place by then.
    const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

}  // namespace

void OutputFile::Write(const std::string& target, std::string_view text, Existing existing)
{
    std::error_code error;
    fs::path path = fs::absolute(target, error);
    if (fs::is_symlink(path, error)) {
        path = fs::canonical(path, error);
        if (error) {
            Fail(target, error.value());
        }
    }
    struct stat status {};
    const bool exists = stat(path.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        throw ImportError(target + ": not a regular file");
    }
    if (exists && existing == Existing::Refuse) {
        throw ImportError(target + " exists; --force replaces it, --merge adds to it");
    }
    // A replaced file passes its permission bits on to both the backup and the new file; the mask
    // drops the file type that st_mode also holds.
    const mode_t mode = exists ? status.st_mode & 07777 : NewFileMode();
    // The old contents are copied, not moved, so the target stays in place until the new file is
    // renamed over it. Only Existing::Replace gets this far with an existing target.
    if (exists) {
        TemporaryFile backup(path);
        backup.Fill(Contents(path), mode);
        backup.RenameTo(path.string() + kBackupSuffix);
    }
    TemporaryFile file(path);
    file.Fill(text, mode);
    if (existing == Existing::Replace) {
        file.RenameTo(path);
    } else {
        file.LinkTo(path);
    }
    SyncFolder(path.parent_path());
}

void OutputFile::WriteStandardOutput(std::string_view text)
{
    if (!WriteAll(STDOUT_FILENO, text)) {
        throw ImportError("cannot write the airfields to the standard output: " +
                          std::generic_category().message(errno));
    }
}
