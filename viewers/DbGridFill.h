#pragma once
// Puts one table's rows into the database viewer's grid within a bound on
// what the grid holds, and sizes its columns and rows from a bounded
// measure. The grid keeps every value as a string of its own, so a view of
// two thousand columns of long values would take gigabytes; and measuring
// every cell for its width kept the window frozen far longer than the query.
#include <wx/string.h>

#include <cstddef>
#include <utility>
#include <vector>

class wxGrid;

class DbGridFill
{
public:
    // Besides each column's label and its longest value, at most this many
    // cells of the first rows are measured for the column widths.
    static constexpr int kMeasuredCells = 20000;
    static constexpr int kMeasuredRows = 100;

    // The grid must be empty. It keeps at most `maxCells` cells (rows times
    // columns) and `maxChars` characters; auto-sizing makes no column wider
    // than `maxColumnWidth` pixels.
    DbGridFill(wxGrid& grid, long long maxCells, long long maxChars, int maxColumnWidth);

    void AddColumns(const std::vector<wxString>& labels);
    // Appends the row when it fits in the bound; false, leaving the grid as
    // it is, when it does not.
    bool AddRow(const std::vector<wxString>& cells);

    int Rows() const { return m_rows; }
    long long Chars() const { return m_chars; }
    // Whether a row was refused for the bound.
    bool IsFull() const { return m_full; }

    // Widths from the labels, each column's longest value and the first
    // rows, at most `maxColumnWidth`; heights of the rows with more than one
    // line from their line count. Runs in time bound by the number of
    // columns and rows, not cells.
    void SizeColumnsAndRows();

private:
    wxGrid& m_grid;
    long long m_maxCells;
    long long m_maxChars;
    int m_maxColumnWidth;

    int m_rows = 0;
    long long m_chars = 0;
    bool m_full = false;
    // For each column, the row of its longest value and that value's length.
    std::vector<int> m_longestRow;
    std::vector<std::size_t> m_longestLength;
    // Rows holding a value of more than one line, with their line count.
    std::vector<std::pair<int, int>> m_tallRows;
};
