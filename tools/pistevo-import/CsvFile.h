#pragma once
// One CSV file of the open data (RFC 4180: quoted fields with commas, doubled
// quotes and line breaks, UTF-8), parsed by libcsv in strict mode and read by
// column name, since the data's publisher adds columns now and then.
//
// A row that libcsv refuses (a quote inside an unquoted field, text after a
// closing quote, a quote never closed), that has another number of fields than
// the header, that holds a field above kMaxFieldBytes, or that the caller
// refuses, is skipped and its line remembered; reading goes on at the line
// after the one the row began on, so that one stray quote costs one row.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CsvRow {
public:
    CsvRow(const std::string* fields, size_t count, size_t line) : fields(fields), count(count), line(line) {}

    std::string_view operator[](size_t column) const { return fields[column]; }
    size_t Size() const { return count; }
    // The line of the file the row begins on, counted from 1.
    size_t Line() const { return line; }

private:
    const std::string* fields;
    size_t count;
    size_t line;
};

class CsvFile {
public:
    // A field longer than this is no airfield data: its row is malformed.
    static constexpr size_t kMaxFieldBytes = 64u << 10;
    // A file larger than this is refused whole; the world's largest is some
    // 12 MB.
    static constexpr size_t kMaxFileBytes = 1u << 30;

    // Reads the whole file and its header row. Throws ImportError naming the
    // file when it cannot be read, is not a regular file or has no header.
    explicit CsvFile(const std::string& path);
    // The same, for bytes already read; `path` names them in messages.
    CsvFile(std::string path, std::string contents);

    const std::string& Path() const { return path; }

    // The index of the column of that name; throws ImportError naming the
    // file and the column when the header has none.
    size_t Column(std::string_view name) const;

    // Calls `accept` for every row after the header, in file order; a row it
    // returns false for counts as malformed.
    void ForEachRow(const std::function<bool(const CsvRow&)>& accept);

    // The lines of the rows skipped so far, in file order.
    const std::vector<size_t>& MalformedLines() const { return malformedLines; }

private:
    class Parse;

    std::string path;
    std::string bytes;
    std::vector<std::string> header;
    size_t bodyOffset = 0;  // where the first row after the header begins
    size_t bodyLine = 1;
    std::vector<size_t> malformedLines;
};
