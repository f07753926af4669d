#pragma once
// Finds the font file for a GDI face name, weight and slant through fontconfig.

#include "platform/text/FaceMetrics.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pistevo::text {

struct FontFile {
    std::string path;
    int index = 0;

    bool operator==(const FontFile&) const = default;
};

// A face that fills in for the characters another one lacks, with the
// characters fontconfig knows it to cover.
struct FallbackFace {
    FontFile file;
    std::shared_ptr<FcCharSet> coverage;

    bool Covers(char32_t character) const { return FcCharSetHasChar(coverage.get(), character); }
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

    bool Ok() const { return error.empty(); }
};

class FontResolver {
public:
    // The family that stands in for a face the system names but the machine may
    // lack; the name itself where there is no stand-in.
    static std::string SubstituteFor(std::string_view family);

    // Resolves the named family if it is installed, else its stand-in, else
    // whatever fontconfig considers the closest face. A face standing in for
    // the dialog family is measured and hinted as that family.
    static FontResolution Resolve(const FontRequest& request);

    // The scalable faces that fill in for the one `Resolve` gives, in the
    // order fontconfig ranks them for the request, each only where it covers
    // characters that none before it does. Empty where fontconfig fails.
    static std::vector<FallbackFace> FallbacksFor(const FontRequest& request);

private:
    struct PatternDeleter {
        void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
    };
    using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

    // The request as fontconfig matches it, substitutions applied; `metrics`
    // says how the face found is measured.
    static Pattern PatternFor(const FontRequest& request, FaceMetrics& metrics);
    static bool IsInstalled(const std::string& family);
    static bool IsDialogFamily(std::string_view family);
};

}  // namespace pistevo::text
