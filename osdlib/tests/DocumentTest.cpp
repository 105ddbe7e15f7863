// The document node: its values from the root element and its value
// elements, the children in file order, self-update and self-patch.
#include <gtest/gtest.h>

#include "osdlib/tests/OsdTestSupport.h"
#include "weblib/web_Keywords.h"

namespace {

using osdtest::ReadT;
using osdtest::softpkg;

TEST(Document, ValuesOfTheRootAndItsValueElements) {
    ReadT read(softpkg("<ABSTRACT>An abstract</ABSTRACT><License href=\"lic.txt\"/>"
                       "<TITLE>First</TITLE><title>Second</title><Corvane:Splash HREF=\"s.bmp\"/>",
                       "name=\"Pkg\" VERSION=\"1.2\" type=\"App\" Format=\"f\" HREF=\"h\""));
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(read.dump(),
              "name: \"Pkg\"\nversion: \"1.2\"\ntitle: \"Second\"\nself-update: 0\nself-patch: 0\n"
              "package: abstract=\"An abstract\" license=\"lic.txt\" splash=\"s.bmp\" type=\"App\" "
              "format=\"f\" href=\"h\"\n");
}

}  // namespace
