#pragma once
// Reading back the QR codes the emulator shows, with zbarimg (Debian's
// zbar-tools): from a square of modules, and from the half-block lines it
// prints to a terminal.

#include <string>
#include <vector>

namespace emulator_test {

// Rows of modules, true where dark.
using Modules = std::vector<std::vector<bool>>;

// Whether zbarimg is installed.
bool qrReaderAvailable();

// The text of the one code in `modules` (its quiet zone included), drawn as
// a picture and read by zbarimg; empty where nothing is read.
std::string readQr(const Modules& modules);

// The modules that lines of UTF-8 half blocks show (ink dark, a space
// light), with any ANSI colour escapes left out; one line two rows.
Modules fromHalfBlocks(const std::string& lines);

}  // namespace emulator_test
