// Generated descriptions (random letter case, variants, repeats, nesting)
// read here and by a second reading over Python's expat that applies the
// same element table: the dumps agree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/testsupport/TestData.h"
#include "osdlib/tests/OsdTestSupport.h"

namespace {

TEST(Differential, GeneratedDescriptionsAgreeWithExpat) {
    const std::string script = testsupport::testDataDir() + "/../tools/osd_expat_dump.py";
    osdtest::TempDirT dir;
    const int count = 300;
    const std::string command = "python3 '" + script + "' generate '" + dir.path() + "' " + std::to_string(count) + " 46";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    osd_DocumentFactoryC reader;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "g%03d", i);
        const std::string path = dir.file(std::string(name) + ".osd");
        osd_DocumentI* document = reader.CreateDocumentFromFile(path.c_str(), nullptr);
        ASSERT_NE(document, nullptr) << osdtest::readFile(path);
        EXPECT_EQ(osd_DumpDocument(*document), osdtest::readFile(dir.file(std::string(name) + ".expect")))
            << osdtest::readFile(path);
        reader.DestroyDocument(document);
    }
}

}  // namespace
