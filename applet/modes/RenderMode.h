#pragma once
// pistevo --render DIR: the pages of every airfield as each keyboard would
// show them, written as PNG files, with no keyboard, emulator or desktop. It
// uses the loader, the pages, the facade and the surfaces of the running
// applet, on an LCD service inside the process and a clock that stands
// still, so the files are the same on every run.

#include <cstddef>
#include <iosfwd>
#include <string>

#include "applet/airfields/AirfieldsLocation.h"

class RenderMode {
public:
    RenderMode(AirfieldsLocation airfields, std::string directory);

    // Writes DIR/NNN-mono.png and DIR/NNN-color.png for airfield NNN (from
    // 001, in file order; one pair of the "No airfields" page for a file
    // without any) and prints each path: 0. 1 with "FILE: MESSAGE" on
    // `err` when the file does not load, or the path and the reason when a
    // picture cannot be written.
    int Run(std::ostream& out, std::ostream& err) const;

    // "NNN-device.png" for picture `number` of `last`: as many digits as
    // `last` needs, at least three, so that the names sort in file order.
    static std::string PictureName(size_t number, size_t last, const char* device);

private:
    AirfieldsLocation m_airfields;
    std::string m_directory;
};
