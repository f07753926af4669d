#pragma once
// The warnings of pistevo --check: what loads but may not be what the user
// meant. Each is one line on stderr, "FILE:LINE: warning: TEXT", printed in
// the order of the lines once the check has gathered them all, so that they
// read down the file. Of each kind only the first ten are printed; one line
// after them, "FILE: warning: N more of this kind: KIND", counts the rest, so
// that a file with thousands of the same slip stays readable and the memory
// stays bounded. Warnings never change the exit status.

#include <cstddef>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

class CheckWarnings {
public:
    static constexpr size_t kShownPerKind = 10;

    explicit CheckWarnings(std::string file);

    // `kind` names the sort of warning in a few words, the same for every
    // warning of that sort; `text` is this warning's own words.
    void Warn(const std::string& kind, size_t line, const std::string& text);

    // Prints what was gathered and forgets it.
    void Print(std::ostream& err);

private:
    struct Warning {
        size_t line;
        std::string text;
    };

    struct Kind {
        std::vector<Warning> shown;
        size_t more = 0;
    };

    std::string m_file;
    // In the order each kind was first warned of.
    std::vector<std::string> m_kindOrder;
    std::map<std::string, Kind> m_kinds;
};
