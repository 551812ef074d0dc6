/*
 * Creates a row's or cell's wxItemAttr on first use; until then GetAttr returns null.
 */
#include "xxTreeListItemCellAttr.h"

wxItemAttr& xxTreeListItemCellAttr::Attr()
{
    // Later calls return the same object, so changes accumulate on it.
    if (!m_attr)
        m_attr = std::make_unique<wxItemAttr>();
    return *m_attr;
}
