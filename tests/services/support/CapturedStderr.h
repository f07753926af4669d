#pragma once
// What the process writes to its standard error while this lives, kept in a
// file instead: the service library tells its refusals there, and the tests
// count them. Writes of every thread of the process are caught.

#include <cstddef>
#include <string>

namespace emulator_test {

class CapturedStderr {
public:
  CapturedStderr();   // from here on, standard error goes to the file
  ~CapturedStderr();  // and from here on where it went before
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;

  // Everything written so far.
  std::string text() const;
  // How many lines written so far hold `part`.
  std::size_t linesWith(const std::string& part) const;

private:
  int saved_;
  int file_;
};

}  // namespace emulator_test
