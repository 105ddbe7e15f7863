// Building the preference chain along the search paths.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/cmnlib/task/tests/PrefsTestUtil.h"

namespace {

using tasktest::chainOf;
using tasktest::ChecksC;
using tasktest::inChild;
using tasktest::PrefsTreeC;

TEST(PrefsChainTest, WithoutFilesTheHeadIsTheHiddenHomeFileThatSaveCreates) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  NPrefsC* prefs = tree.initialise();
                  c.eq(std::string("home/.toolrc\n"), chainOf(prefs, tree.root()), "chain");
                  c.text((tree.home() + "/.toolrc").c_str(), prefs->SaveFileName_p, "save file");
                  c.ok(!tasktest::readFile(tree.home() + "/.toolrc").size(), "not made yet");
                  c.ok(prefs->SetString("Section", "key", "value"), "set into the head");
                  c.ok(prefs->Save(), "save");
                  c.ok(
                      tasktest::contains(tasktest::readFile(tree.home() + "/.toolrc"), "key=value"),
                      "Save created the file");
              }));
}

TEST(PrefsChainTest, EveryFileAlongTheDefaultPathIsChained) {
    EXPECT_EQ(
        "", inChild([](ChecksC& c) {
            PrefsTreeC tree;
            tree.put("home/.toolrc", "[S]\na=home\n");
            tree.put("base/lib/toolrc", "[S]\na=base\nb=base\n");
            tree.put("home/.fam12rc", "[S]\nc=fam\n");
            tree.put("base/lib/fam12rc", "[S]\nd=basefam\n");
            NPrefsC* prefs = tree.initialise();
            c.eq(std::string("home/.toolrc\nbase/lib/toolrc\nhome/.fam12rc\nbase/lib/fam12rc\n"),
                 chainOf(prefs, tree.root()), "chain");
            c.text("home", prefs->GetString("S", "a", "def"), "the first value wins");
            c.text("base", prefs->GetString("S", "b", "def"), "later files answer too");
            c.text("basefam", prefs->GetString("S", "d", "def"), "the last file");
            c.text("def", prefs->GetString("S", "e", "def"), "the default");
        }));
}

TEST(PrefsChainTest, EmptyPrefsPathStopsTheSearchAfterItsFile) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  tree.put("home/.toolrc", "[Environment]\nVYRPREFSPATH=\n");
                  tree.put("base/lib/toolrc", "[S]\na=base\n");
                  NPrefsC* prefs = tree.initialise();
                  c.eq(std::string("home/.toolrc\n"), chainOf(prefs, tree.root()), "chain");
              }));
}

TEST(PrefsChainTest, PrefsPathRedirectsAndStopsOrContinuesWithX) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  const std::string other = tree.put("other/x.rc", "[S]\na=other\n");
                  tree.put("home/.toolrc", "[Environment]\nVYRPREFSPATH=" + other + "\n");
                  tree.put("base/lib/toolrc", "[S]\na=base\n");
                  c.eq(std::string("home/.toolrc\nother/x.rc\n"),
                       chainOf(tree.initialise(), tree.root()),
                       "a path processed to its end stops the search");
              }));
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  const std::string other = tree.put("other/x.rc", "[S]\na=other\n");
                  tree.put("home/.toolrc", "[Environment]\nVYRPREFSPATH=" + other + ":%X\n");
                  tree.put("base/lib/toolrc", "[S]\na=base\n");
                  c.eq(std::string("home/.toolrc\nother/x.rc\nbase/lib/toolrc\n"),
                       chainOf(tree.initialise(), tree.root()), "%X lets the search go on");
              }));
}

TEST(PrefsChainTest, PrefsPathInTheFileSeesItsDirectory) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  tree.put("other/x.rc", "[Environment]\nVYRPREFSPATH=%P/y.rc\n");
                  tree.put("other/y.rc", "[S]\na=y\n");
                  tree.put("home/.toolrc",
                           "[Environment]\nVYRPREFSPATH=" + tree.root() + "/other/x.rc\n");
                  c.eq(std::string("home/.toolrc\nother/x.rc\nother/y.rc\n"),
                       chainOf(tree.initialise(), tree.root()), "chain");
              }));
}

TEST(PrefsChainTest, NoFileIsChainedTwice) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  tree.put("home/.toolrc",
                           "[Environment]\nVYRPREFSPATH=%U/.toolrc:%B/lib/toolrc:%X\n");
                  tree.put("base/lib/toolrc", "[S]\na=base\n");
                  c.eq(std::string("home/.toolrc\nbase/lib/toolrc\n"),
                       chainOf(tree.initialise(), tree.root()), "chain");
              }));
}

TEST(PrefsChainTest, CommandLinePathReplacesTheDefaultsUnlessItEndsWithX) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  const std::string custom = tree.put("custom/a.rc", "[S]\na=custom\n");
                  tree.put("home/.toolrc", "[S]\na=home\n");
                  NPrefsC* prefs = tree.initialise(custom.c_str());
                  c.eq(std::string("custom/a.rc\n"), chainOf(prefs, tree.root()), "chain");
                  c.text(custom.c_str(), prefs->SaveFileName_p, "writes go to the given file");
              }));
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  const std::string custom = tree.put("custom/a.rc", "[S]\na=custom\n");
                  tree.put("home/.toolrc", "[S]\na=home\n");
                  const std::string path = custom + ":%X";
                  c.eq(std::string("custom/a.rc\nhome/.toolrc\n"),
                       chainOf(tree.initialise(path.c_str()), tree.root()), "chain");
              }));
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  tree.put("home/.toolrc", "[S]\na=home\n");
                  const std::string missing = tree.root() + "/custom/none.rc";
                  NPrefsC* prefs = tree.initialise(missing.c_str());
                  c.eq(std::string("custom/none.rc\n"), chainOf(prefs, tree.root()),
                       "a missing file given on the command line is the head Save makes");
              }));
}

TEST(PrefsChainTest, DirectoryCandidatesHoldTheDefaultFiles) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  tree.put("dir/toolrc", "[S]\na=1\n");
                  tree.put("dir/fam12rc", "[S]\na=2\n");
                  tree.put("dir/otherrc", "[S]\na=3\n");
                  const std::string dir = tree.root() + "/dir";
                  c.eq(std::string("dir/toolrc\ndir/fam12rc\n"),
                       chainOf(tree.initialise(dir.c_str()), tree.root()), "chain");
              }));
}

TEST(PrefsChainTest, BareNamesAreLookedForInTheDefaultDirectories) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  tree.put("home/.customrc", "[S]\na=1\n");
                  tree.put("base/lib/customrc", "[S]\na=2\n");
                  tree.put("home/customrc", "[S]\na=3\n");  // not hidden: not looked for in HOME
                  c.eq(std::string("home/.customrc\nbase/lib/customrc\n"),
                       chainOf(tree.initialise("custom"), tree.root()), "chain");
              }));
}

TEST(PrefsChainTest, EnvironmentPrefsPathComesFirst) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  const std::string env_file = tree.put("envdir/e.rc", "[S]\na=env\n");
                  tree.put("home/.toolrc", "[S]\na=home\n");
                  setenv("VYRPREFSPATH", env_file.c_str(), 1);
                  NPrefsC* prefs = tree.initialise();
                  c.eq(std::string("envdir/e.rc\nhome/.toolrc\n"), chainOf(prefs, tree.root()),
                       "chain");
                  c.text("env", prefs->GetString("S", "a", nullptr), "the first file answers");
              }));
}

TEST(PrefsChainTest, FoundFileThatCannotBeLoadedStopsTheSearch) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  // A directory where the file is looked for: found, but not readable.
                  tasktest::makeDirs(tree.home() + "/.customrc");
                  tree.put("base/lib/customrc", "[S]\na=base\n");
                  NPrefsC* prefs = tree.initialise("custom");
                  c.eq(std::string(""), chainOf(prefs, tree.root()), "nothing chained");
                  c.ok(prefs->Save(), "nothing to save is no failure");
                  c.ok(!prefs->SetString("S", "k", "v"), "no file to write");
                  c.ok(tasktest::contains(tasktest::recordedMessages(),
                                          "Cannot set key \"k\" of section \"S\""),
                       "the refusal is recorded");
                  c.ok(prefs->EnumerateSections() == nullptr, "no sections");
              }));
}

TEST(PrefsChainTest, DiagnosticsPrintTheSearch) {
    EXPECT_EQ(
        "", inChild([](ChecksC& c) {
            PrefsTreeC tree;
            tree.put("home/.toolrc", "[S]\na=1\n");
            setenv("VYRPREFSDEBUG", "nomatch", 1);
            tree.initialise();
            fflush(stdout);
            const std::string printed = tasktest::readFile("stdout");
            for (const char* part :
                 {"Preferences Diagnostics\n=======================",
                  "File suffix (added if not present): \"rc\"",
                  "Using default search path: \"%E:%U/.%N%S:%B/lib/%N%S:%U/.%f%V%S:%B/lib/%f%V%S\"",
                  "Cannot expand variable \"%E\", ignoring \"%E\"", "found, continuing search",
                  "End of search."}) {
                c.ok(tasktest::contains(printed, part), std::string("printed: ") + part);
            }
        }));
}

}  // namespace
