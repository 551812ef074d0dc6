#pragma once
// Gathers one table's rows for the database viewer's grid within a bound on
// what the grid holds, then hands them to the grid and sizes its columns and
// rows from a bounded measure. The toolkit's own grid table keeps every value
// as a string object of its own, some 70 bytes and 4 bytes a character: a view
// of two thousand columns of long values took gigabytes. Here all values of a
// table share one UTF-8 text, and only the cells in sight are turned into
// strings, when they are drawn. Measuring every cell for its width kept the
// window frozen far longer than the query; only some are measured.
#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class wxGrid;

class DbGridFill
{
public:
    // Besides each column's label and its longest value, at most this many
    // cells of the first rows are measured for the column widths.
    static constexpr int kMeasuredCells = 5000;
    static constexpr int kMeasuredRows = 100;

    // Keeps at most `maxCells` cells (rows times columns) and `maxTextBytes`
    // bytes of values (UTF-8).
    DbGridFill(long long maxCells, long long maxTextBytes);
    ~DbGridFill();
    DbGridFill(const DbGridFill&) = delete;
    DbGridFill& operator=(const DbGridFill&) = delete;

    void AddColumns(const std::vector<wxString>& labels);
    // Keeps the row when it fits in the bound; false, keeping nothing of it,
    // when it does not.
    bool AddRow(const std::vector<wxString>& cells);

    int Rows() const { return m_rows; }
    // Whether a row was refused for the bound.
    bool IsFull() const { return m_full; }

    // Gives `grid` the columns and rows gathered, in place of all it showed,
    // scrolled to the top and with no current cell or selection left from
    // the table before, and sizes them: widths from the labels, each
    // column's longest value and the first rows, at most `maxColumnWidth`;
    // rows with more than one line as high as their line count. The time
    // taken grows with the numbers of columns and of rows, not of cells.
    // Only once.
    void Show(wxGrid& grid, int maxColumnWidth);

private:
    class Table;
    void SizeColumnsAndRows(wxGrid& grid, int maxColumnWidth) const;

    std::unique_ptr<Table> m_table;
    long long m_maxCells;
    long long m_maxTextBytes;

    int m_rows = 0;
    long long m_textBytes = 0;
    bool m_full = false;
    // For each column, the row of its longest value and that value's length.
    std::vector<int> m_longestRow;
    std::vector<std::size_t> m_longestLength;
    // Rows holding a value of more than one line, with their line count.
    std::vector<std::pair<int, int>> m_tallRows;
    // The values of the row being added, kept to reuse their buffers.
    std::vector<std::string> m_utf8;
};
