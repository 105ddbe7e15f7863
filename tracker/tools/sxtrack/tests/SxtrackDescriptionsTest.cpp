// A package description the parser complains about, in the live folder or in
// the package store: the run lists what it can, names the file in its log
// with the parser's words and ends with its usual status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/testsupport/RunTool.h"
#include "tracker/tools/sxtrack/tests/SxtrackChild.h"

using sxttest::SxtrackT;

namespace {

// A content specification with an unknown token and a keyword between two
// parenthesised models, the second with 29 names.
std::string wideDescription() {
    std::string names = "TITLE";
    for (int i = 1; i <= 28; ++i) names += "|N" + std::to_string(i);
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE SOFTPKG [\n"
           "<!ELEMENT SOFTPKG (TITLE) x EMPTY (" + names + ")*>\n"
           "<!ATTLIST SOFTPKG NAME CDATA #IMPLIED VERSION CDATA #IMPLIED>\n"
           "<!ELEMENT TITLE (#PCDATA)>\n]>\n"
           "<SOFTPKG NAME=\"wide\" VERSION=\"1.0\"><TITLE>Wide</TITLE></SOFTPKG>\n";
}

TEST(SxtrackDescriptions, AFaultyDescriptionIsNamedAndTheRunGoesOn) {
    struct CaseT {
        const char* where;
        bool live;
        std::string text;
        const char* logged;   // what the log says after the path
        const char* listed;   // the package in the inventory, or null
    };
    const CaseT cases[] = {
        {"live folder", true, wideDescription(), "' is read despite its errors; the last: line ",
         "Name=\"Wide\""},
        {"package store", false, wideDescription(), "' is read despite its errors; the last: line ",
         "Name=\"Wide\""},
        {"live folder, no root element", true, "<!-- nothing -->\n", "' is not read: ", nullptr},
    };
    for (const CaseT& c : cases) {
        SxtrackT probe;
        const std::string top = probe.file("pkg");
        std::string description;
        if (c.live) {
            description = top + "/live/pkgs/w.osd";
            std::filesystem::create_directories(top + "/live/pkgs");
            std::filesystem::create_directories(top + "/live/index/machine");
            cmntest::writeFile(top + "/live/index/machine/index.xml",
                               "<index><package name=\"wide\" href=\"pkgs/w.osd\" installed=\"yes\"/></index>");
        } else {
            const std::string store = top + "/cache/Application/common";
            description = store + "/pkg00001/pkg.osd";
            std::filesystem::create_directories(store + "/pkg00001");
            cmntest::writeFile(store + "/dir2pkg.xml",
                               "<CachedPackages><Package Name=\"wide\" Directory=\"pkg00001\" "
                               "InstallDate=\"20240102T030405\" PolicyGuid=\"{G}\" PackageObjectId=\"o1\"/>"
                               "</CachedPackages>");
        }
        cmntest::writeFile(description, c.text);
        SxtrackT run(sxttest::baseIni(
            std::string("[Corvane\\Launcher\\CurrentVersion]\n") +
                (c.live ? "PkgLiveDirectory=" + top + "/live\n" : "PkgCacheDirectory=" + top + "/cache\n"),
            "PlatformSpecificPackages=False\nCorvanePackages=True\n"));
        EXPECT_EQ(0, run.run()) << c.where << "\n" << run.log();
        const std::string inventory = sxttest::inventoryOf(run);
        EXPECT_FALSE(inventory.empty()) << c.where << "\n" << run.log();
        EXPECT_NE(std::string::npos, run.log().find("package description '" + description + c.logged))
            << c.where << "\n" << run.log();
        if (c.listed != nullptr) EXPECT_NE(std::string::npos, inventory.find(c.listed)) << c.where;
    }
}

}  // namespace
