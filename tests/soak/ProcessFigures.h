#pragma once
// What a running process holds, read from /proc: resident memory, open
// descriptors and threads, and whether it has ended (a child not yet reaped
// is a zombie).

#include <sys/types.h>

#include <string>

struct ProcessFigures {
  long residentKb = 0;
  int descriptors = 0;
  int threads = 0;
  bool ended = true;

  static ProcessFigures of(pid_t pid);
  // "RSS 27.1 MB, 9 descriptors, 2 threads"
  std::string text() const;
};
