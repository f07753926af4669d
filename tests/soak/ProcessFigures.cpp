/*
 * Reads a process's state, resident memory and thread count from its status file in /proc, counts
 * the entries of its fd directory, and puts the figures into one line of text.
 */
#include "ProcessFigures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

ProcessFigures ProcessFigures::of(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid);
  ProcessFigures f;
  std::ifstream status(dir + "/status");
  // Without a status file the defaults stand: ended, and every figure 0.
  if (!status) return f;
  f.ended = false;
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string key, value;
    fields >> key >> value;
    if (key == "State:")
      f.ended = value == "Z" || value == "X";
    else if (key == "VmRSS:")
      f.residentKb = std::stol(value);
    else if (key == "Threads:")
      f.threads = std::stoi(value);
  }
  // With an error code, a process that ends meanwhile stops the count instead of throwing.
  std::error_code error;
  for (std::filesystem::directory_iterator it(dir + "/fd", error), end; !error && it != end; it.increment(error))
    ++f.descriptors;
  return f;
}

std::string ProcessFigures::text() const {
  char out[96];
  std::snprintf(out, sizeof out, "RSS %.1f MB, %d descriptors, %d threads", residentKb / 1024.0, descriptors, threads);
  return out;
}
