#include "PrintPiece.h"

#include <string>

namespace
{
// Margins the styled-text control has.
constexpr int kMargins = 5;
}

PrintPiece::PrintPiece(CMyEditor* editor) : m_editor(editor)
{
}

PrintPiece::~PrintPiece()
{
    if (m_copy)
        m_copy->Destroy();
}

CMyEditor* PrintPiece::Copy()
{
    if (m_copy)
        return m_copy;
    m_from = m_to = -1;
    m_copy = new CMyEditor(m_editor, wxID_ANY, wxDefaultPosition, wxSize(1, 1));
    m_copy->Hide();
    // Its changes are none of the editor's or the window's business.
    m_copy->SetExtraStyle(m_copy->GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    m_copy->InitializeStyles();
    m_copy->SetModEventMask(0);
    // What printing reads of the view besides the styles: the line number
    // margin (printed alone), the print settings and how rows wrap.
    for (int margin = 0; margin < kMargins; ++margin) {
        m_copy->SetMarginType(margin, m_editor->GetMarginType(margin));
        m_copy->SetMarginWidth(margin, m_editor->GetMarginWidth(margin));
    }
    m_copy->SetPrintMagnification(m_editor->GetPrintMagnification());
    m_copy->SetPrintColourMode(m_editor->GetPrintColourMode());
    m_copy->SetPrintWrapMode(m_editor->GetPrintWrapMode());
    m_copy->SetWrapIndentMode(m_editor->GetWrapIndentMode());
    m_copy->SetWrapStartIndent(m_editor->GetWrapStartIndent());
    m_copy->SetWrapVisualFlags(m_editor->GetWrapVisualFlags());
    m_copy->SetWrapVisualFlagsLocation(m_editor->GetWrapVisualFlagsLocation());
    m_copy->SetTabWidth(m_editor->GetTabWidth());
    m_copy->SetViewWhiteSpace(m_editor->GetViewWhiteSpace());
    m_copy->SetViewEOL(m_editor->GetViewEOL());
    m_copy->SetExtraAscent(m_editor->GetExtraAscent());
    m_copy->SetExtraDescent(m_editor->GetExtraDescent());
    m_copy->SetCodePage(m_editor->GetCodePage());
    // The styles come with the text: no lexer restyles them.
    m_copy->SetLexer(wxSTC_LEX_CONTAINER);
    m_copy->SetUndoCollection(false);
    return m_copy;
}

void PrintPiece::Hold(int from, int to)
{
    CMyEditor* copy = Copy();
    if (from == m_from && to == m_to)
        return;
    // The editor styles text as it formats it, a line at a time; styled to
    // the end of the line, a line is styled once for all its pages.
    const int styledTo = m_editor->GetLineEndPosition(m_editor->LineFromPosition(to));
    if (m_editor->GetEndStyled() < styledTo)
        m_editor->Colourise(m_editor->GetEndStyled(), styledTo);
    const int line = m_editor->LineFromPosition(from);
    // The pages of one long line share its empty lines before it: a line
    // far down the document would otherwise cost them all on every page.
    if (m_from >= 0 && m_editor->LineFromPosition(m_from) == line) {
        copy->DeleteRange(line, copy->GetLength() - line);
    } else {
        copy->ClearAll();
        copy->AddTextRaw(std::string(line, '\n').c_str(), line);
    }
    copy->SetEmptySelection(line);
    copy->AddStyledText(m_editor->GetStyledText(from, to));
    m_offset = line - from;
    m_from = from;
    m_to = to;
}
