#pragma once
// Puts the airfields file in its place so that no reader ever sees half of
// it: the text goes into a fresh file beside the target, is flushed to disk
// and then renamed over the target in one step (the running applet reloads
// the file once). A target that exists is replaced only when the caller says
// so, and its old contents are kept first as TARGET.bak; otherwise the new
// file is linked into place, which fails rather than replace a file that
// appeared meanwhile. A target that is a symbolic link is written where the
// link points, so that the link stays.

#include <string>
#include <string_view>

class OutputFile {
public:
    enum class Existing { Refuse, Replace };

    static constexpr const char* kBackupSuffix = ".bak";

    // Throws ImportError naming the file and the system's reason on failure;
    // with Existing::Refuse also when the target exists.
    static void Write(const std::string& target, std::string_view text, Existing existing);

    // Writes the whole text to standard output; throws ImportError when it
    // cannot (a closed pipe, a full disk).
    static void WriteStandardOutput(std::string_view text);
};
