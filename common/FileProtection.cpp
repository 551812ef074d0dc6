/*
 * Asks access() twice: a missing path yields false, an existing unwritable one true.
 */
#include "FileProtection.h"

#include <unistd.h>

namespace FileProtection
{
bool IsWriteProtected(const wxString& path)
{
    const wxCharBuffer native = path.fn_str();
    return access(native.data(), F_OK) == 0 && access(native.data(), W_OK) != 0;
}
}
