#pragma once
// The property-list library reads and writes reals through the C library's
// number conversions, which follow the locale: in a comma-decimal one
// (de_DE, fr_FR, ru_RU, pt_BR, ...) "1.5" reads as 1 and 1.5 is written
// "1,5". Numbers in a document never depend on the user's locale, so every
// call into the library that reads or writes text runs in the "C" locale.
// Only the calling thread's locale changes, and only for the scope.
#include <clocale>
#include <locale.h>

class CNumericLocale
{
public:
    CNumericLocale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        m_previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    }
    ~CNumericLocale()
    {
        if (m_previous)
            uselocale(m_previous);
    }
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t m_previous = static_cast<locale_t>(nullptr);
};
