/*
 * Builds, copies and assigns the column record member by member. The first constructor always
 * starts the selected image at -1, whatever else it is given.
 */
#include "xxTreeListColumnInfo.h"

xxTreeListColumnInfo::xxTreeListColumnInfo(const wxString& text, int width, int alignment,
                                           int image, bool shown, bool editable)
    : m_text(text), m_width(width), m_alignment(alignment), m_image(image),
      m_selectedImage(-1), m_shown(shown), m_editable(editable)
{
}

xxTreeListColumnInfo::xxTreeListColumnInfo(const xxTreeListColumnInfo& other)
    : wxObject(), m_text(other.m_text), m_width(other.m_width),
      m_alignment(other.m_alignment), m_image(other.m_image),
      m_selectedImage(other.m_selectedImage), m_shown(other.m_shown),
      m_editable(other.m_editable)
{
}

xxTreeListColumnInfo& xxTreeListColumnInfo::operator=(const xxTreeListColumnInfo& other)
{
    if (this != &other) {
        m_text = other.m_text;
        m_width = other.m_width;
        m_alignment = other.m_alignment;
        m_image = other.m_image;
        m_selectedImage = other.m_selectedImage;
        m_shown = other.m_shown;
        m_editable = other.m_editable;
    }
    return *this;
}

// A function-local static, built once with the default arguments: empty text, width 100, left
// alignment, image -1, shown and not editable.
const xxTreeListColumnInfo& xxTreeListColumnInfo::Default()
{
    static const xxTreeListColumnInfo record;
    return record;
}
