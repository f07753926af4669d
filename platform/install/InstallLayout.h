#pragma once
// Where an installed program finds the files installed with it. The install
// rules put the programs in bindir, the LCD service library in
// ${libdir}/pistevo and the sample airfields in ${datadir}/pistevo; the build
// records the path from bindir to each, so that a tree installed under any
// prefix (or moved whole) finds its own files, whatever libdir is on this
// system (lib, lib64, lib/x86_64-linux-gnu).
//
// Stands alone, needing the C++ library only: the LCD service wrapper, which
// depends on nothing of ours, uses it too.

#include <string>

namespace pistevo {

class InstallLayout {
public:
    // The paths from bindir, as the build configured them ("../lib/pistevo",
    // "../share/pistevo" and the like).
    static const char* ServiceDirectoryFromBin();
    static const char* DataDirectoryFromBin();

    // The directory of the running executable; empty when the system does
    // not say.
    static std::string ExecutableDirectory();
    // The installed directories seen from the running executable, normalised
    // ("/usr/lib/x86_64-linux-gnu/pistevo"); empty when the executable's
    // directory is unknown. Whether they exist is not checked: in the build
    // tree they do not.
    static std::string ServiceDirectory();
    static std::string DataDirectory();
    // The installed sample airfields file in DataDirectory().
    static std::string SampleAirfields();
};

}  // namespace pistevo
