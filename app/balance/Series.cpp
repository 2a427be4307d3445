/*
 * Reads a CSV time series back into named columns and rows of numbers. The whole file is taken
 * into memory and parsed line by line: the first line with content becomes the header, and each
 * later one a row. The parser stops at the first bad line and reports it with its label and line
 * number. Lookups by column name rely on what the parser enforces, that every row is as wide as
 * the header.
 */
#include "app/balance/Series.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace tl::app
{
namespace
{

// Gives at least one cell, even for an empty line, and keeps empty cells: "a,,b" gives three and
// "a," gives two. Quotes have no special meaning. The cells are views into `line` and must not
// outlive it.
std::vector<std::string_view> SplitCsvCells(std::string_view line)
{
    std::vector<std::string_view> cells;
    size_t start = 0;
    while (true)
    {
        const size_t comma = line.find(',', start);
        cells.push_back(
            line.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos)
            return cells;
        start = comma + 1;
    }
}

} // namespace

// With a repeated name the first column wins.
int Series::Column(std::string_view name) const
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == name)
            return static_cast<int>(i);
    return -1;
}

// `row` must be below rows.size(); only a missing column is handled.
double Series::At(size_t row, std::string_view name) const
{
    const int column = Column(name);
    return column < 0 ? 0.0 : rows[row][static_cast<size_t>(column)];
}

SeriesRead ParseSeries(std::string_view text, std::string_view label)
{
    SeriesRead read;
    size_t lineNumber = 0;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts. `start` then passes the end of the text and
        // the loop stops.
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Counted before blank lines are skipped, so that the number in an error matches the file.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        const std::vector<std::string_view> cells = SplitCsvCells(line);
        const std::string where = std::string(label) + ":" + std::to_string(lineNumber) + ": ";
        // Empty `columns` marks that the header is still to come. time_s has to be first because
        // the order check below takes the front of each row as its time.
        if (read.series.columns.empty())
        {
            for (std::string_view cell : cells)
                read.series.columns.emplace_back(cell);
            if (read.series.columns.front() != "time_s")
            {
                read.error = where + "the header starts with time_s";
                return read;
            }
            continue;
        }
        if (cells.size() != read.series.columns.size())
        {
            read.error = where + "expected " + std::to_string(read.series.columns.size()) +
                         " values, found " + std::to_string(cells.size());
            return read;
        }
        std::vector<double> row;
        for (std::string_view cell : cells)
        {
            double value = 0.0;
            const auto [ptr, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
            // The number must fill the cell: for "12x" parsing stops at the x and the row is
            // refused. A leading space fails too.
            if (ec != std::errc() || ptr != cell.data() + cell.size() || cell.empty())
            {
                read.error = where + "\"" + std::string(cell) + "\" is not a number";
                return read;
            }
            row.push_back(value);
        }
        // Equal times pass: 60 after 60 is accepted, 59.9 after 60 is not.
        if (!read.series.rows.empty() && row.front() < read.series.rows.back().front())
        {
            read.error = where + "time goes back";
            return read;
        }
        read.series.rows.push_back(std::move(row));
    }
    // Reached with empty text or blank lines only. A header without rows is a valid, empty series.
    if (read.series.columns.empty())
        read.error = std::string(label) + ": no header";
    return read;
}

SeriesRead ReadSeries(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        SeriesRead read;
        read.error = file.string() + ": cannot read";
        return read;
    }
    std::ostringstream text;
    // An empty file leaves `text` empty and ends as "no header". The parser copies names and
    // numbers out, so the temporary string may go afterwards.
    text << in.rdbuf();
    return ParseSeries(text.str(), file.string());
}

} // namespace tl::app
