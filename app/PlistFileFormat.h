#pragma once
// The two forms of a property-list document, as found when a file is read
// and kept for saving.
enum PlistFileFormat
{
    PLIST_FILE_XML = 100,
    PLIST_FILE_BINARY = 200,
};
