#pragma once
// How many sessions of one kind the emulator serves at once: applets, control
// clients, connections that have not said yet which they are, and viewers of
// the web view. Each session costs a descriptor and memory (its receive
// buffer grows to the largest message it sends, up to a whole colour frame),
// so a flood of clients of one kind is turned away at the bound while the
// sessions the emulator has go on being served, and those of the other kinds
// still get in.

#include <cstddef>

inline constexpr std::size_t kMaxSessionsPerKind = 16;
