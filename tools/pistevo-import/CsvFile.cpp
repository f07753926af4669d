#include "tools/pistevo-import/CsvFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csv.h>
#include <cerrno>
#include <system_error>
#include <tuple>

#include "tools/pistevo-import/ImportError.h"

namespace {

constexpr unsigned char kOptions = CSV_STRICT | CSV_STRICT_FINI;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void Unreadable(const std::string& path, int error)
{
    throw ImportError(path + ": " + std::generic_category().message(error));
}

struct DescriptorCloser {
    int descriptor;
    ~DescriptorCloser() { close(descriptor); }
};

// The file's bytes. A FIFO or a device is refused before it is read, so that
// no path can keep the import waiting.
std::string ReadRegularFile(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        Unreadable(path, errno);
    }
    const DescriptorCloser closer{descriptor};
    struct stat status {};
    if (fstat(descriptor, &status) != 0) {
        Unreadable(path, errno);
    }
    if (S_ISDIR(status.st_mode)) {
        Unreadable(path, EISDIR);
    }
    if (!S_ISREG(status.st_mode)) {
        throw ImportError(path + ": not a regular file");
    }
    if (static_cast<uintmax_t>(status.st_size) > CsvFile::kMaxFileBytes) {
        Unreadable(path, EFBIG);
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(status.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = read(descriptor, chunk, sizeof chunk);
        if (got == 0) {
            return bytes;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Unreadable(path, errno);
        }
        if (bytes.size() + static_cast<size_t>(got) > CsvFile::kMaxFileBytes) {
            Unreadable(path, EFBIG);
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
}

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

}  // namespace

// One pass of libcsv over the bytes from a row's start. The bytes go to the
// parser in pieces that end at each line break, so that the pass always knows
// the line a row began on and where it began, and can start again after it
// when the parser refuses the row.
class CsvFile::Parse {
public:
    using RowEnd = std::function<void(const CsvRow& row, bool wellFormed)>;

    Parse(std::string_view bytes, size_t columns, RowEnd rowEnd)
        : bytes(bytes), columns(columns), rowEnd(std::move(rowEnd))
    {
        Reset();
    }
    ~Parse() { csv_free(&parser); }
    Parse(const Parse&) = delete;
    Parse& operator=(const Parse&) = delete;

    // Parses from `offset` (line `line`) to the end, or, with `firstRowOnly`,
    // until one row has ended; returns where the next row may begin.
    std::pair<size_t, size_t> Run(size_t offset, size_t line, bool firstRowOnly, std::vector<size_t>& malformed)
    {
        at = offset;
        this->line = line;
        for (;;) {
            if (at == bytes.size()) {
                if (csv_fini(&parser, OnField, OnRowEnd, this) == 0) {
                    return {at, this->line};
                }
                malformed.push_back(rowLine);
                Resynchronise();
                continue;
            }
            const size_t rowsBefore = rowsEnded;
            if (!Feed()) {
                malformed.push_back(rowLine);
                Resynchronise();
                continue;
            }
            if (firstRowOnly && rowsEnded > rowsBefore) {
                return {at, this->line};
            }
        }
    }

private:
    static void OnField(void* text, size_t length, void* self)
    {
        static_cast<Parse*>(self)->Field(static_cast<const char*>(text), length);
    }

    static void OnRowEnd(int, void* self) { static_cast<Parse*>(self)->EndRow(); }

    void Reset()
    {
        csv_free(&parser);
        csv_init(&parser, kOptions);
        count = 0;
        tooLong = false;
        inRow = false;
    }

    void Field(const char* text, size_t length)
    {
        if (count == fields.size()) {
            fields.emplace_back();
        }
        if (length > kMaxFieldBytes) {
            tooLong = true;
            length = 0;
        }
        fields[count++].assign(text, length);
    }

    void EndRow()
    {
        // The caller always sees as many fields as the header has; a row of
        // another width is reported malformed without being looked at.
        const bool wellFormed = !tooLong && (columns == 0 || count == columns);
        if (fields.size() < columns) {
            fields.resize(columns);
        }
        for (size_t i = count; i < columns; ++i) {
            fields[i].clear();
        }
        rowEnd(CsvRow(fields.data(), columns == 0 ? count : columns, rowLine), wellFormed);
        count = 0;
        tooLong = false;
        inRow = false;
        ++rowsEnded;
    }

    // Gives the parser the bytes up to and including the next line break;
    // false when it refuses them.
    bool Feed()
    {
        size_t end = at;
        while (end < bytes.size() && !IsLineEnd(bytes[end])) {
            ++end;
        }
        if (end < bytes.size()) {
            ++end;
        }
        const std::string_view piece = bytes.substr(at, end - at);
        const bool blank = piece.size() == 1 && IsLineEnd(piece[0]);
        if (!inRow && !blank) {
            rowLine = line;
            rowOffset = at;
            inRow = true;
        }
        const bool accepted = (!inRow && blank) ||
                              csv_parse(&parser, piece.data(), piece.size(), OnField, OnRowEnd, this) == piece.size();
        if (accepted) {
            Advance(end);
        }
        return accepted;
    }

    // Moves to `end`, counting the line when the piece ended one: a line
    // feed, or a carriage return not followed by one.
    void Advance(size_t end)
    {
        const char last = bytes[end - 1];
        if (last == '\n' || (last == '\r' && (end == bytes.size() || bytes[end] != '\n'))) {
            ++line;
        }
        at = end;
    }

    // Drops the refused row and goes on at the line after the one it began on.
    void Resynchronise()
    {
        Reset();
        at = rowOffset;
        line = rowLine;
        while (at < bytes.size() && !IsLineEnd(bytes[at])) {
            ++at;
        }
        if (at < bytes.size()) {
            if (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
                ++at;
            }
            ++at;
        }
        ++line;
    }

    std::string_view bytes;
    size_t columns;
    RowEnd rowEnd;
    csv_parser parser{};
    std::vector<std::string> fields;
    size_t count = 0;
    bool tooLong = false;
    bool inRow = false;
    size_t at = 0;
    size_t line = 1;
    size_t rowLine = 1;
    size_t rowOffset = 0;
    size_t rowsEnded = 0;
};

CsvFile::CsvFile(const std::string& path) : CsvFile(path, ReadRegularFile(path)) {}

CsvFile::CsvFile(std::string path, std::string contents) : path(std::move(path)), bytes(std::move(contents))
{
    const size_t start = bytes.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    bool found = false;
    Parse parse(bytes, 0, [&](const CsvRow& row, bool) {
        for (size_t i = 0; i < row.Size(); ++i) {
            header.emplace_back(row[i]);
        }
        found = true;
    });
    std::vector<size_t> refused;
    std::tie(bodyOffset, bodyLine) = parse.Run(start, 1, true, refused);
    if (!found || !refused.empty()) {
        throw ImportError(this->path + ": no header row");
    }
}

size_t CsvFile::Column(std::string_view name) const
{
    for (size_t i = 0; i < header.size(); ++i) {
        if (header[i] == name) {
            return i;
        }
    }
    throw ImportError(path + ": no column \"" + std::string(name) + "\" in its header");
}

void CsvFile::ForEachRow(const std::function<bool(const CsvRow&)>& accept)
{
    Parse parse(bytes, header.size(), [&](const CsvRow& row, bool wellFormed) {
        if (!wellFormed || !accept(row)) {
            malformedLines.push_back(row.Line());
        }
    });
    parse.Run(bodyOffset, bodyLine, false, malformedLines);
}
