// sxtrack lists the machine's dpkg packages into its inventory: the
// Package elements are the installed rows of dpkg-query.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "common/testsupport/RunTool.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

using sxttest::SxtrackT;

namespace {

// Compares names and versions as sets, so neither the order of the elements nor a repeated one
// matters. It needs dpkg-query and at least one installed package on the machine.
TEST(SxtrackPackages, DpkgPackagesMatchDpkgQuery) {
    SxtrackT run(sxttest::baseIni("", "PackageDatabaseTypes=DPKG\nPlatformSpecificPackages=True\n"
                                      "CorvanePackages=False\n"));
    EXPECT_EQ(0, run.run()) << run.log();

    std::string inventory;
    std::error_code ignored;
    // With the error code, a missing data folder yields an empty walk instead of an exception, and
    // the assertion below then fails with the run's log.
    for (const auto& e : std::filesystem::recursive_directory_iterator(run.file("data"), ignored)) {
        if (e.path().extension() == ".sxi") inventory = cmntest::readFile(e.path());
    }
    ASSERT_FALSE(inventory.empty()) << run.log();
    // <Package Name="n" Evidence="e" Version="v" ...
    std::set<std::string> listed;
    const std::string open = "<Package Name=\"";
    for (size_t at = inventory.find(open); at != std::string::npos; at = inventory.find(open, at + 1)) {
        std::string values[3];
        size_t pos = at + open.size();
        for (std::string& v : values) {
            const size_t end = inventory.find('"', pos);
            ASSERT_NE(std::string::npos, end);
            v = inventory.substr(pos, end - pos);
            // Steps over the next attribute's name to just past its opening quote: after n it
            // skips ' Evidence="' and lands on e. The values therefore depend on the attribute
            // order Name, Evidence, Version.
            pos = inventory.find('"', end + 1) + 1;
        }
        EXPECT_EQ("DPKG", values[1]);
        listed.insert(values[0] + " " + values[2]);
    }

    const testsupport::ToolResultT oracle = testsupport::runTool(
        {"dpkg-query", "-W", "-f", "${db:Status-Abbrev} ${binary:Package} ${Version}\\n"});
    ASSERT_EQ(0, oracle.m_status);
    std::set<std::string> expected;
    std::istringstream lines(oracle.m_out);
    for (std::string status, name, version; lines >> status >> name >> version;) {
        // The first letter is the wanted action (install or hold), the second the actual state;
        // "rc", removed with its configuration left, is dropped.
        if (status == "ii" || status == "hi") expected.insert(name + " " + version);
    }
    // Two empty sets would compare equal and prove nothing.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected, listed);
    EXPECT_NE(std::string::npos, run.log().find("Finished tracking packages")) << run.log();
}

}  // namespace
