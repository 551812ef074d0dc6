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

// A read-only grid table: the column labels, and every value of the table,
// row after row, in one UTF-8 text with where each value ends.
class DbGridFill::Table : public wxGridTableBase
{
public:
    int GetNumberRows() override { return m_rows; }
    int GetNumberCols() override { return int(m_labels.size()); }

    wxString GetValue(int row, int col) override
    {
        if (!Has(row, col))
            return wxString();
        const std::size_t cell = Cell(row, col);
        const std::size_t begin = cell ? m_ends[cell - 1] : 0;
        return wxString::FromUTF8(m_text.data() + begin, m_ends[cell] - begin);
    }

    bool IsEmptyCell(int row, int col) override
    {
        if (!Has(row, col))
            return true;
        const std::size_t cell = Cell(row, col);
        return m_ends[cell] == (cell ? m_ends[cell - 1] : 0);
    }

    // The viewer never edits.
    void SetValue(int, int, const wxString&) override {}

    wxString GetColLabelValue(int col) override
    {
        return col >= 0 && col < int(m_labels.size()) ? m_labels[std::size_t(col)] : wxString();
    }

    void SetLabels(const std::vector<wxString>& labels) { m_labels = labels; }

    // Through the grid, which keeps its current cell and selection right
    // only when rows go this way.
    bool DeleteRows(size_t pos, size_t count) override
    {
        if (pos > size_t(m_rows))
            return false;
        count = std::min(count, size_t(m_rows) - pos);
        const std::size_t columns = m_labels.size();
        const auto first = m_ends.begin() + std::ptrdiff_t(pos * columns);
        const auto last = first + std::ptrdiff_t(count * columns);
        const std::size_t begin = first == m_ends.begin() ? 0 : *(first - 1);
        const std::size_t end = last == m_ends.begin() ? 0 : *(last - 1);
        m_text.erase(begin, end - begin);
        for (auto later = last; later != m_ends.end(); ++later)
            *later -= end - begin;
        m_ends.erase(first, last);
        m_rows -= int(count);
        if (GetView()) {
            wxGridTableMessage message(this, wxGRIDTABLE_NOTIFY_ROWS_DELETED, int(pos), int(count));
            GetView()->ProcessTableMessage(message);
        }
        return true;
    }

    // Appends a row of as many values as there are columns; those missing
    // are empty.
    void AppendRow(const std::vector<std::string>& cells)
    {
        for (std::size_t c = 0; c < m_labels.size(); ++c) {
            if (c < cells.size())
                m_text += cells[c];
            m_ends.push_back(m_text.size());
        }
        ++m_rows;
    }

private:
    bool Has(int row, int col) const
    {
        return row >= 0 && row < m_rows && col >= 0 && col < int(m_labels.size());
    }
    std::size_t Cell(int row, int col) const
    {
        return std::size_t(row) * m_labels.size() + std::size_t(col);
    }

    std::vector<wxString> m_labels;
    std::string m_text;
    std::vector<std::size_t> m_ends;
    int m_rows = 0;
};

DbGridFill::DbGridFill(long long maxCells, long long maxTextBytes)
    : m_table(std::make_unique<Table>()), m_maxCells(maxCells), m_maxTextBytes(maxTextBytes)
{
}

DbGridFill::~DbGridFill() = default;

void DbGridFill::AddColumns(const std::vector<wxString>& labels)
{
    m_table->SetLabels(labels);
    m_longestRow.assign(labels.size(), -1);
    m_longestLength.assign(labels.size(), 0);
}

bool DbGridFill::AddRow(const std::vector<wxString>& cells)
{
    if (!m_table)
        return false;
    const std::size_t columns = m_longestRow.size();
    std::vector<std::string>& utf8 = m_utf8;
    utf8.resize(std::min(cells.size(), columns));
    long long bytes = 0;
    for (std::size_t c = 0; c < utf8.size(); ++c) {
        const wxScopedCharBuffer text = cells[c].utf8_str();
        utf8[c].assign(text.data(), text.length());
        bytes += (long long)utf8[c].size();
    }
    if ((m_rows + 1LL) * (long long)columns > m_maxCells ||
        m_textBytes + bytes > m_maxTextBytes) {
        m_full = true;
        return false;
    }

    int lines = 1;
    for (std::size_t c = 0; c < utf8.size(); ++c) {
        if (utf8[c].size() > m_longestLength[c]) {
            m_longestLength[c] = utf8[c].size();
            m_longestRow[c] = m_rows;
        }
        lines = std::max(lines, 1 + int(std::count(utf8[c].begin(), utf8[c].end(), '\n')));
    }
    if (lines > 1)
        m_tallRows.emplace_back(m_rows, lines);
    m_table->AppendRow(utf8);
    m_textBytes += bytes;
    ++m_rows;
    return true;
}

void DbGridFill::Show(wxGrid& grid, int maxColumnWidth)
{
    if (!m_table)
        return;
    // The grid keeps its current cell and selection when it gets another
    // table, even a smaller one, and then asserts at the next click or key
    // on a cell that is gone. Deleting the rows through it leaves it with
    // neither; it puts its cursor on the new table's first cell when it
    // draws it.
    grid.ClearSelection();
    if (grid.GetNumberRows() > 0)
        grid.DeleteRows(0, grid.GetNumberRows());
    // The grid deletes the table it was given when it gets the next.
    grid.SetTable(m_table.release(), true);
    // Where the table before was scrolled to means nothing in this one.
    grid.Scroll(0, 0);
    SizeColumnsAndRows(grid, maxColumnWidth);
}

void DbGridFill::SizeColumnsAndRows(wxGrid& grid, int maxColumnWidth) const
{
    wxClientDC dc(grid.GetGridWindow());
    const int columns = grid.GetNumberCols();
    const int sampleRows =
        std::min({m_rows, kMeasuredRows, std::max(1, kMeasuredCells / std::max(1, columns))});
    for (int c = 0; c < columns; ++c) {
        wxCoord width = 0, height = 0, widest = 0;
        dc.SetFont(grid.GetLabelFont());
        dc.GetMultiLineTextExtent(grid.GetColLabelValue(c), &widest, &height);

        dc.SetFont(grid.GetDefaultCellFont());
        const auto measure = [&](int row) {
            const wxString text = grid.GetCellValue(row, c);
            if (text.empty())
                return;
            dc.GetMultiLineTextExtent(text, &width, &height);
            widest = std::max(widest, width);
        };
        for (int r = 0; r < sampleRows && widest < maxColumnWidth; ++r)
            measure(r);
        if (m_longestRow[std::size_t(c)] >= sampleRows)
            measure(m_longestRow[std::size_t(c)]);

        const int size = widest > 0 ? widest + kColumnPadding : grid.GetDefaultColSize();
        grid.SetColSize(c, std::min(maxColumnWidth,
                                    std::max(size, grid.GetColMinimalAcceptableWidth())));
    }

    if (m_tallRows.empty())
        return;
    dc.SetFont(grid.GetDefaultCellFont());
    const int lineHeight = dc.GetCharHeight();
    for (const auto& [row, lines] : m_tallRows)
        grid.SetRowSize(row, std::max(grid.GetDefaultRowSize(), lines * lineHeight + kRowPadding));
}
