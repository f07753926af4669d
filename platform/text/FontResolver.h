#pragma once
// Finds the font file for a GDI face name, weight and slant through fontconfig.

#include "platform/text/FaceMetrics.h"

#include <string>
#include <string_view>

namespace pistevo::text {

struct FontFile {
    std::string path;
    int index = 0;

    bool operator==(const FontFile&) const = default;
};

struct FontRequest {
    std::string family;  // UTF-8
    bool bold = false;
    bool italic = false;
};

struct FontResolution {
    FontFile file;
    std::string error;  // empty on success
    FaceMetrics metrics = FaceMetrics::Own;

    bool ok() const { return error.empty(); }
};

class FontResolver {
public:
    // The family that stands in for a face the system names but the machine may
    // lack; the name itself where there is no stand-in.
    static std::string substituteFor(std::string_view family);

    // Resolves the named family if it is installed, else its stand-in, else
    // whatever fontconfig considers the closest face. A face standing in for
    // the dialog family is measured and hinted as that family.
    static FontResolution resolve(const FontRequest& request);

private:
    static bool isInstalled(const std::string& family);
    static bool isDialogFamily(std::string_view family);
};

}  // namespace pistevo::text
