// The generator writes exactly the checked-in schema files, and refuses to
// write anything when its rows do not add up.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "common/cmnlib/tests/ForkChild.h"

namespace {

// The generator's exit code, run with the given arguments.
int runGenerator(const std::string& args) {
    const std::string command = std::string(CONF_SCHEMA_PYTHON) + " " + CONF_SCHEMA_TOOL + " " +
                                args + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ConfSchemaGeneratorTest, RerunWritesTheCheckedInFiles) {
    cmntest::TempDirT dir;
    ASSERT_EQ(runGenerator("'" + dir.path() + "'"), 0);
    for (const char* name : {"ConfSchema.h", "ConfSchema.cpp"}) {
        const std::string made = cmntest::readFile(dir.file(name));
        ASSERT_FALSE(made.empty()) << name;
        EXPECT_TRUE(made == cmntest::readFile(std::string(CONF_SCHEMA_DIR) + "/" + name))
            << name << " differs from the generator's output: rerun sxconfig/tools/gen_conf_schema.py";
    }
}

TEST(ConfSchemaGeneratorTest, RowsThatDoNotAddUpWriteNothing) {
    cmntest::TempDirT dir;
    std::string rows =
        cmntest::readFile(std::string(CONF_SCHEMA_DIR) + "/tools/conf_schema_rows.py");
    const std::string row = "        B(r\"ShowIcon\"),\n";
    const size_t at = rows.find(row);
    ASSERT_NE(at, std::string::npos);
    rows.erase(at, row.size());
    ASSERT_TRUE(cmntest::writeFile(dir.file("rows.py"), rows));
    EXPECT_EQ(runGenerator("'" + dir.path() + "' --rows '" + dir.file("rows.py") + "'"), 1);
    EXPECT_FALSE(std::ifstream(dir.file("ConfSchema.h")).good());
    EXPECT_FALSE(std::ifstream(dir.file("ConfSchema.cpp")).good());
}

}  // namespace
