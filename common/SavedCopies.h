#pragma once
// The names of the whole copies that a write in place keeps of the new
// content until the file holds it (FileWriter.h): "<name>.tavrel-saved-",
// the file's inode number, "-" and six random characters, beside the file
// or in the temporary folder. The inode ties a copy to its file, which
// keeps it through a write in place, under each of its names; the file's
// name is left out where the whole would be too long for a name. Beside the
// file a copy named after it is its copy whatever the inode (the file may
// have been replaced since).
#include <sys/types.h>

#include <string>

namespace SavedCopies
{
// `count` random letters and digits.
std::string RandomCharacters(int count);

// The folder for temporary files: $TMPDIR, else /tmp.
std::string TemporaryFolder();

// A name for a copy of the file named `fileName` (no folder) with `inode`;
// `room` characters are kept free after it (for a suffix).
std::string Name(const std::string& fileName, ino_t inode, std::size_t room = 0);

// Whether `entry` (a name in a folder) is one that Name gives; `inode` and
// `fileName` then receive the inode and the file's name it holds ("" when it
// holds none).
bool ParseName(const std::string& entry, unsigned long long& inode, std::string& fileName);
}
