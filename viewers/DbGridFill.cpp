#include "DbGridFill.h"

#include <wx/dcclient.h>
#include <wx/grid.h>

#include <algorithm>

namespace
{
// What the toolkit's own auto-sizing adds around a measured text.
constexpr int kColumnPadding = 10;
constexpr int kRowPadding = 6;
}

DbGridFill::DbGridFill(wxGrid& grid, long long maxCells, long long maxChars, int maxColumnWidth)
    : m_grid(grid), m_maxCells(maxCells), m_maxChars(maxChars), m_maxColumnWidth(maxColumnWidth)
{
}

void DbGridFill::AddColumns(const std::vector<wxString>& labels)
{
    const int first = m_grid.GetNumberCols();
    m_grid.AppendCols(int(labels.size()));
    for (std::size_t c = 0; c < labels.size(); ++c)
        m_grid.SetColLabelValue(first + int(c), labels[c]);
    m_longestRow.assign(std::size_t(m_grid.GetNumberCols()), -1);
    m_longestLength.assign(std::size_t(m_grid.GetNumberCols()), 0);
}

bool DbGridFill::AddRow(const std::vector<wxString>& cells)
{
    const long long columns = m_grid.GetNumberCols();
    long long chars = 0;
    for (const wxString& cell : cells)
        chars += (long long)cell.length();
    if ((m_rows + 1LL) * columns > m_maxCells || m_chars + chars > m_maxChars) {
        m_full = true;
        return false;
    }

    m_grid.AppendRows(1);
    int lines = 1;
    for (std::size_t c = 0; c < cells.size() && c < std::size_t(columns); ++c) {
        const wxString& cell = cells[c];
        m_grid.SetCellValue(m_rows, int(c), cell);
        if (cell.length() > m_longestLength[c]) {
            m_longestLength[c] = cell.length();
            m_longestRow[c] = m_rows;
        }
        lines = std::max(lines, 1 + int(std::count(cell.begin(), cell.end(), '\n')));
    }
    if (lines > 1)
        m_tallRows.emplace_back(m_rows, lines);
    m_chars += chars;
    ++m_rows;
    return true;
}

void DbGridFill::SizeColumnsAndRows()
{
    wxClientDC dc(m_grid.GetGridWindow());
    const int columns = m_grid.GetNumberCols();
    const int sampleRows =
        std::min({m_rows, kMeasuredRows, std::max(1, kMeasuredCells / std::max(1, columns))});
    for (int c = 0; c < columns; ++c) {
        wxCoord width = 0, height = 0, widest = 0;
        dc.SetFont(m_grid.GetLabelFont());
        dc.GetMultiLineTextExtent(m_grid.GetColLabelValue(c), &widest, &height);

        dc.SetFont(m_grid.GetDefaultCellFont());
        const auto measure = [&](int row) {
            const wxString text = m_grid.GetCellValue(row, c);
            if (text.empty())
                return;
            dc.GetMultiLineTextExtent(text, &width, &height);
            widest = std::max(widest, width);
        };
        for (int r = 0; r < sampleRows && widest < m_maxColumnWidth; ++r)
            measure(r);
        if (m_longestRow[std::size_t(c)] >= sampleRows)
            measure(m_longestRow[std::size_t(c)]);

        const int size = widest > 0 ? widest + kColumnPadding : m_grid.GetDefaultColSize();
        m_grid.SetColSize(c, std::min(m_maxColumnWidth,
                                      std::max(size, m_grid.GetColMinimalAcceptableWidth())));
    }

    if (m_tallRows.empty())
        return;
    dc.SetFont(m_grid.GetDefaultCellFont());
    const int lineHeight = dc.GetCharHeight();
    for (const auto& [row, lines] : m_tallRows)
        m_grid.SetRowSize(row, std::max(m_grid.GetDefaultRowSize(),
                                        lines * lineHeight + kRowPadding));
}
