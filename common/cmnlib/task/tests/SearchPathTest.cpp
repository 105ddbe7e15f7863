// Search-path templates: tokens, references, %E, %X, and the file searches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/cmnlib/task/PrefInfo.h"
#include "common/cmnlib/task/SearchPathC.h"
#include "common/cmnlib/task/tests/PrefsTestUtil.h"

namespace {

using tasktest::ChecksC;
using tasktest::inChild;
using tasktest::PrefsTreeC;

std::string matches(const SearchPathC& search) {
    std::string text;
    for (int i = 0; i < search.Count(); ++i) text += std::string(i ? "|" : "") + search.GetMatch(i);
    return text;
}

// The elements of tmpl as expanded in mode 4, joined by '|'.
std::string expand(const char* tmpl, const char* name = "x", const char* suffix = "rc",
                   const char* var = nullptr, PrefsC* from = nullptr) {
    SearchPathC search;
    search.ProcessPathPrivate(var, name, suffix, tmpl, SP_MODE_ASIS, from);
    return matches(search);
}

struct TokenCaseT {
    const char* m_tmpl;
    const char* m_name;
    std::string m_want;
};

TEST(SearchPathTest, TokensAndReferences) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  tree.put("home/.toolrc", "[Launcher]\nCacheDirectory=/cache\n");
                  tree.initialise();
                  const std::string home = tree.home();
                  const std::string base = tree.base();
                  setenv("TMPDIR", "/tt", 1);
                  setenv("LANG", "de_DE.UTF-8", 1);
                  unsetenv("windir");
                  char cwd[4096];
                  c.ok(getcwd(cwd, sizeof(cwd)) != nullptr, "cwd");
                  const TokenCaseT cases[] = {
                      {"%N%S", "x", "xrc"},
                      {"%N%S%S", "x", "xrc"},
                      {"%NAME.%S", "x", "x.rc"},
                      {"%N%S", "xrc", "xrc"},  // the name ends with the suffix already
                      {"%N%S", nullptr, "toolrc"},
                      {"%N%S", "", "toolrc"},
                      {"%U/a", "x", home + "/a"},
                      {"%A/a", "x", home + "/a"},
                      {"%B/lib", "x", base + "/lib"},
                      {"%BASE/lib", "x", base + "/lib"},
                      {"%f%V%S", "x", "fam12rc"},
                      {"%F", "x", "Fam"},
                      {"%T/t", "x", "/tt/t"},
                      {"%TEMP/t", "x", "/tt/t"},
                      {"%l-%t-%c", "x", "de-DE-UTF-8"},
                      {"%L", "x", "de_DE.UTF-8"},
                      {"$HOME/x", "x", home + "/x"},
                      {"$(HOME)x", "x", home + "x"},
                      {"$NO_SUCH_VARIABLE_T/y", "x", "/y"},
                      {"a$", "x", "a$"},
                      {"$1", "x", "$1"},
                      {"%%a%:b%$c", "x", "%a:b$c"},
                      {"a:%Q:b", "x", "a|b"},
                      {"a:%:", "x", "a|:"},
                      {"a:b%", "x", "a"},  // a lone '%' at the end fails its element
                      {"::a::", "x", "a"},
                      {"%CWD", "x", cwd},
                      {"%W", "x", cwd},
                      {"%C", "x", "/cache"},
                      {"%CACHE/d", "x", "/cache/d"},
                      {"%WIN", "x", "C:\\WINDOWS"},
                      {"%SYS", "x", "C:\\WINDOWS/SYSTEM"},
                      {"%P", "x", ""},  // no preference file: the element fails
                      {"%E", "x", ""},  // no variable
                  };
                  for (const TokenCaseT& t : cases) {
                      c.eq(t.m_want, expand(t.m_tmpl, t.m_name), t.m_tmpl);
                  }
                  setenv("LANG", "C", 1);
                  c.eq(std::string("C"), expand("%l"), "language of C");
                  c.eq(std::string(""), expand("%t"), "no territory in C");
                  c.eq(std::string(""), expand("%c"), "no codeset in C");
                  unsetenv("LANG");
                  c.eq(std::string("ab"), expand("a%lb"), "unset LANG inserts nothing");
                  c.eq(std::string(""), expand("%L"), "unset LANG fails %L");
                  unsetenv("TMPDIR");
                  unsetenv("TMP");
                  unsetenv("TEMP");
                  c.eq(std::string("/tmp"), expand("%T"), "the fallback temporary directory");
                  unsetenv("VYRBASE");
                  c.eq(std::string("u"), expand("%B/lib:u"), "unset VYRBASE fails the element");
              }));
}

TEST(SearchPathTest, OneCharacterVersion) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  std::string arg0 = "tool";
                  char* argv[] = {&arg0[0], nullptr};
                  int argc = 1;
                  TaskC::Initialise(&argc, argv, "Fam", 7, nullptr, 0);
                  c.eq(std::string("v7x"), expand("v%Vx"), "the version and the rest");
              }));
}

TEST(SearchPathTest, StopTokenAndEndOfTemplate) {
    EXPECT_EQ(
        "", inChild([](ChecksC& c) {
            PrefsTreeC tree;
            tree.initialise();
            SearchPathC search;
            search.ProcessPathPrivate(nullptr, "x", nullptr, "a:%X:b", SP_MODE_ASIS, nullptr);
            c.eq(std::string("a"), matches(search), "%X ends the expansion");
            c.ok(!search.StopSearching(), "and lets an enclosing search go on");
            search.ProcessPathPrivate(nullptr, "x", nullptr, "a:b%Xc", SP_MODE_ASIS, nullptr);
            c.eq(std::string("a"), matches(search), "the element holding %X is not searched");
            search.ProcessPathPrivate(nullptr, "x", nullptr, "a:b", SP_MODE_ASIS, nullptr);
            c.ok(search.StopSearching(), "a template processed to its end stops");
            search.ProcessPathPrivate(nullptr, "x", nullptr, "c", SP_MODE_ASIS | SP_KEEP, nullptr);
            c.eq(std::string("a|b|c"), matches(search), "SP_KEEP keeps the matches");
            search.ProcessPathPrivate(nullptr, "x", nullptr, "a:a:b:a", SP_MODE_ASIS, nullptr);
            c.eq(std::string("a|b"), matches(search), "no match twice");
            search.ProcessPathPrivate(nullptr, "x", nullptr, "a:b", SP_MODE_ASIS | SP_FIRST,
                                      nullptr);
            c.eq(std::string("a"), matches(search), "SP_FIRST stops at the first");
        }));
}

TEST(SearchPathTest, VariableTemplatesAndSourceFiles) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  tree.initialise();
                  setenv("TPATH", "p1:%N:%E:p3", 1);
                  c.eq(std::string("p1|x|p3|tail"), expand("%E:tail", "x", "rc", "TPATH"),
                       "the value expands in place; %E inside it fails");
                  unsetenv("TPATH");
                  c.eq(std::string("tail"), expand("%E:tail", "x", "rc", "TPATH"),
                       "unset variable");
                  PrefsC file("/etc/dir/f.rc");
                  c.eq(std::string("/etc/dir/z"), expand("%P/z", "x", "rc", nullptr, &file), "%P");
                  PrefsC root_file("/f.rc");
                  c.eq(std::string("/"), expand("%P", "x", "rc", nullptr, &root_file),
                       "%P keeps the root");
              }));
}

TEST(SearchPathTest, DefinitionsOfAVariable) {
    EXPECT_EQ(
        "", inChild([](ChecksC& c) {
            PrefsTreeC tree;
            tree.put("home/.toolrc", "[Environment]\nSPV=f1:%P/rel\n");
            NPrefsC* prefs = tree.initialise();
            setenv("SPV", "e1:%X", 1);
            SearchPathC search;
            c.ok(search.ProcessPath("SPV", "n", nullptr, nullptr, SP_MODE_ASIS), "matches");
            c.eq(std::string("e1|f1|") + tree.home() + "/rel", matches(search),
                 "the environment's definition, then the file's");
            setenv("SPV", "e1", 1);
            search.ProcessPath("SPV", "n", nullptr, nullptr, SP_MODE_ASIS);
            c.eq(std::string("e1"), matches(search), "a definition processed to its end stops");
            unsetenv("SPV");
            search.ProcessPath("SPV", "n", nullptr, nullptr, SP_MODE_ASIS);
            c.eq(std::string("f1|") + tree.home() + "/rel", matches(search), "the file alone");
            c.ok(prefs != nullptr, "chain");
        }));
}

TEST(SearchPathTest, FileSearches) {
    EXPECT_EQ(
        "", inChild([](ChecksC& c) {
            PrefsTreeC tree;
            tree.initialise();
            const std::string dir = tree.root() + "/d";
            for (const char* name : {"toolrc", "tool.rc", "Tool.cfg", "other.rc", "x.rcx", ".rc"}) {
                tree.put(std::string("d/") + name, "");
            }
            tasktest::makeDirs(dir + "/sub.rc");
            SearchPathC s;
            c.ok(s.FindMatch(dir.c_str(), "toolrc", nullptr, 1), "by name");
            c.eq(dir + "/toolrc", matches(s), "name match");
            s.InitialiseSlots();
            c.ok(s.FindMatch(dir.c_str(), "tool", ".rc .cfg", 1), "by name and suffix");
            c.eq(dir + "/tool.rc", matches(s), "only the exact name with the suffix");
            s.InitialiseSlots();
            c.ok(!s.FindMatch(dir.c_str(), "tool", "rc", 1), "a suffix without '.' needs the name");
            s.InitialiseSlots();
            c.ok(s.FindMatch(dir.c_str(), nullptr, ".rc", SP_MODE_DIRLIST), "listing");
            std::vector<std::string> listed;
            for (int i = 0; i < s.Count(); ++i) listed.push_back(s.GetMatch(i));
            std::sort(listed.begin(), listed.end());
            c.eq(dir + "/other.rc," + dir + "/sub.rc," + dir + "/tool.rc",
                 listed.size() == 3 ? listed[0] + "," + listed[1] + "," + listed[2] : "?",
                 "entries longer than the suffix");
            s.InitialiseSlots();
            s.FindMatch(dir.c_str(), nullptr, ".rc", SP_MODE_DIRLIST | SP_FIRST);
            c.eq(1, s.Count(), "SP_FIRST stops the listing");
            s.InitialiseSlots();
            c.ok(s.FindMatch((dir + "/toolrc").c_str(), nullptr, nullptr, 1), "a path split");
            c.eq(dir + "/toolrc", matches(s), "found in its directory");
            s.InitialiseSlots();
            c.ok(!s.FindMatch((dir + "/none").c_str(), nullptr, nullptr, 1), "missing");
            c.ok(!s.FindMatch((tree.root() + "/nodir").c_str(), "toolrc", nullptr, 1),
                 "no directory");
            c.ok(s.FindMatch((dir + "/toolrc").c_str(), nullptr, nullptr, SP_MODE_EXISTS),
                 "existing element as it stands");
            c.ok(s.FindMatch((dir + "/sub.rc").c_str(), nullptr, nullptr, SP_MODE_EXISTS),
                 "existing directory as it stands");
            s.InitialiseSlots();
            c.ok(s.FindMatch("ignored", (dir + "/tool.rc").c_str(), nullptr, 1),
                 "a name with a path");
            c.ok(s.StopSearching(), "which stops the search");
            c.ok(!s.FindMatch("ignored", (dir + "/sub.rc").c_str(), nullptr, 1),
                 "only regular files");
            c.ok(!s.AddMatch((dir + "/tool.rc").c_str()), "no match twice");
        }));
}

TEST(SearchPathTest, FirstMatchIntoABoundedBuffer) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  tree.initialise();
                  tree.put("d1/other", "");
                  tree.put("d2/want", "");
                  tree.put("d3/want", "");
                  const std::string path =
                      tree.root() + "/d1:" + tree.root() + "/d2:" + tree.root() + "/d3";
                  const std::string want = tree.root() + "/d2/want";
                  char out[4096];
                  c.ok(SearchPaths(path.c_str(), "want", out, sizeof(out)), "found");
                  c.text(want.c_str(), out, "the first directory holding it");
                  c.ok(SearchPaths(path.c_str(), "want", out, want.size() + 1), "fits exactly");
                  c.ok(!SearchPaths(path.c_str(), "want", out, want.size()), "does not fit");
                  c.ok(!SearchPaths(path.c_str(), "none", out, sizeof(out)), "nothing");
                  setenv("SPX", (tree.root() + "/d3").c_str(), 1);
                  c.ok(SearchPathsExt("SPX", "want", nullptr, out, sizeof(out)),
                       "through a variable");
                  c.text((tree.root() + "/d3/want").c_str(), out, "the variable's directory");
                  c.ok(!SearchPathDef("a", "b", out), "SearchPathDef does nothing");
              }));
}

}  // namespace
