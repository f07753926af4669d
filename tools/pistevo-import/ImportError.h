#pragma once
// A failure that ends the import before anything is written: a file that
// cannot be read, a column missing from a header, an airfield that is not in
// the data, a selection beyond what the applet loads. what() is the whole
// message, naming the file, column or code concerned.

#include <stdexcept>
#include <string>

class ImportError : public std::runtime_error {
public:
    explicit ImportError(const std::string& message);
};
