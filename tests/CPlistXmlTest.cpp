// Conversion between property-list bytes and XML text, and writing files.
#include "CPlistXml.h"
#include "TestSupport.h"

#include <cstring>

using namespace TestSupport;

namespace
{
const std::string kXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n<dict>\n\t<key>name</key>\n\t<string>Tavrel</string>\n"
    "\t<key>count</key>\n\t<integer>3</integer>\n</dict>\n</plist>\n";

class CPlistXmlTest : public GuiTest
{
protected:
    TempDir dir;
};
}

TEST_F(CPlistXmlTest, XmlFileLoadsUnchangedAsXml)
{
    WriteFile(dir.File("a.plist"), kXml);
    CPlistXml converter;
    int format = 0;
    const char* text = converter.LoadFile(dir.File("a.plist"), &format);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), kXml);
    EXPECT_EQ(format, PLIST_FILE_XML);
}
