// Look-ups, typed readings, writes and enumerations along the chain, and the
// diagnostics of look-ups.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/cmnlib/task/TaskPrefs.h"
#include "common/cmnlib/task/tests/PrefsTestUtil.h"

namespace {

using tasktest::ChecksC;
using tasktest::contains;
using tasktest::inChild;
using tasktest::PrefsTreeC;
using tasktest::recordedMessages;

const char* const c_typed =
    "[T]\n"
    "long_hex=0x10\nlong_oct=010\nlong_dec=-42\nlong_bad=abc\nlong_empty=\n"
    "b_true=TRUE\nb_false=False\nb_one=1xyz\nb_zero=0\nb_maybe=maybe\nb_yes=yes\n"
    "e_two=Two\ne_none=four\n"
    "m_two=beta gamma unknown\nm_empty=\n";

TEST(PrefsLookupTest, TypedReadings) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  tree.put("home/.toolrc", c_typed);
                  NPrefsC* p = tree.initialise();
                  c.eq(16L, p->GetLong("T", "long_hex", 5), "hex");
                  c.eq(8L, p->GetLong("T", "long_oct", 5), "octal");
                  c.eq(-42L, p->GetLong("T", "long_dec", 5), "decimal");
                  c.eq(5L, p->GetLong("T", "long_bad", 5), "no digits");
                  c.eq(5L, p->GetLong("T", "long_empty", 5), "empty");
                  c.eq(5L, p->GetLong("T", "absent", 5), "absent");
                  const struct {
                      const char* key;
                      BooleanT def;
                      int want;
                  } bools[] = {{"b_true", false, 1}, {"b_false", true, 0}, {"b_one", false, 1},
                               {"b_zero", true, 0},  {"b_maybe", true, 1}, {"b_maybe", false, 0},
                               {"absent", true, 1}};
                  for (const auto& b : bools) {
                      c.eq(b.want, p->GetBool("T", b.key, b.def) ? 1 : 0, b.key);
                  }
                  const char* names = "one two\tthree";
                  c.eq(1, static_cast<int>(p->GetEnum("T", "e_two", names, 9)), "enum");
                  c.eq(9, static_cast<int>(p->GetEnum("T", "e_none", names, 9)), "enum not a name");
                  c.eq(9, static_cast<int>(p->GetEnum("T", "absent", names, 9)), "enum absent");
                  const char* tags = "alpha \"beta\" gamma";
                  c.eq(6L, p->GetMask("T", "m_two", tags, 1), "mask");
                  c.eq(0L, p->GetMask("T", "m_empty", tags, 1), "empty mask");
                  c.eq(1L, p->GetMask("T", "absent", tags, 1), "absent mask");
              }));
}

TEST(PrefsLookupTest, MaskBitsUpToSixtyFour) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  NPrefsC* p = tree.initialise();
                  std::string tags;
                  for (int i = 0; i < 64; ++i) tags += "t" + std::to_string(i) + " ";
                  const long top = static_cast<long>(1UL << 63 | 1UL);
                  c.ok(p->SetMask("T", "m", tags.c_str(), top), "set");
                  c.text("t0 t63", p->GetString("T", "m", nullptr), "written");
                  c.eq(top, p->GetMask("T", "m", tags.c_str(), 0), "read back");
                  c.ok(!contains(recordedMessages(), "More mask bits"), "no surplus bits");
              }));
}

TEST(PrefsLookupTest, WritesGoToTheHead) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  tree.put("home/.toolrc", "[S]\nold=1\n");
                  tree.put("base/lib/toolrc", "[S]\nlow=2\n");
                  NPrefsC* p = tree.initialise();
                  c.ok(p->SetLong("S", "n", -7), "SetLong");
                  c.ok(p->SetBool("S", "b", true), "SetBool");
                  c.ok(p->SetEnum("S", "e", "one two three", 2), "SetEnum");
                  c.ok(p->SetMask("S", "m", "a b c", 5), "SetMask");
                  c.text("-7", p->GetString("S", "n", nullptr), "long");
                  c.text("true", p->GetString("S", "b", nullptr), "bool");
                  c.text("three", p->GetString("S", "e", nullptr), "enum");
                  c.text("a c", p->GetString("S", "m", nullptr), "mask");
                  c.ok(p->Save(), "save");
                  const std::string head = tasktest::readFile(tree.home() + "/.toolrc");
                  c.ok(contains(head, "n=-7") && contains(head, "old=1"),
                       "the head holds the writes");
                  c.ok(!contains(tasktest::readFile(tree.base() + "/lib/toolrc"), "n=-7"),
                       "others untouched");
                  tasktest::putFile(tree.home() + "/.toolrc", "; kept\n[S]\nold=1\n");
                  c.ok(p->SetString("S", "merged", "yes"), "set");
                  c.ok(p->Merge(), "merge");
                  const std::string merged = tasktest::readFile(tree.home() + "/.toolrc");
                  c.ok(contains(merged, "; kept") && contains(merged, "merged=yes"),
                       "merged into the file");
              }));
}

TEST(PrefsLookupTest, OutOfRangeEnumsAndSurplusMaskBitsAreRecorded) {
    EXPECT_EQ(
        "", inChild([](ChecksC& c) {
            PrefsTreeC tree;
            tree.put("home/.toolrc", "[S]\ne=one\n");
            NPrefsC* p = tree.initialise();
            c.ok(!p->SetEnum("S", "e", "one two three", 3), "refused");
            c.text("one", p->GetString("S", "e", nullptr), "nothing written");
            const std::string file = tree.home() + "/.toolrc";
            c.ok(contains(recordedMessages(),
                          "Attempt to set preference enum \"e\" in section \"S\" of file \"" +
                              file + "\" to value 3 not in enum range 0 .. 3"),
                 "enum range recorded: " + recordedMessages());
            c.ok(p->SetMask("S", "m", "a b", 0xD), "written all the same");
            c.text("a", p->GetString("S", "m", nullptr), "known bits only");
            c.ok(contains(
                     recordedMessages(),
                     "More mask bits than tags in preference mask m in section S of file " + file),
                 "surplus bits recorded");
        }));
}

TEST(PrefsLookupTest, EnvironmentSectionOrder) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  tree.put("home/.toolrc", "[Environment]\nX=file\n[environment]\nY=lower\n");
                  NPrefsC* p = tree.initialise();
                  unsetenv("X");
                  unsetenv("VYRX");
                  c.text("file", p->GetString("Environment", "X", "d"), "the chain");
                  setenv("VYRX", "prefixed", 1);
                  c.text("prefixed", p->GetString("ENVIRONMENT", "X", "d"), "then VYR + name");
                  setenv("X", "env", 1);
                  c.text("env", p->GetString("environment", "X", "d"), "the environment first");
                  c.text("d", p->GetString("Environment", "Z", "d"), "the default");
                  setenv("VYRLOWER", "upper-cased", 1);
                  c.text("upper-cased", p->GetString("Environment", "lower", "d"),
                         "prefix in upper case");
                  setenv("vyrown", "own", 1);
                  c.text("d", p->GetString("Environment", "vyrown2", "d"), "no second prefix");
                  c.text("file", p->GetString("Other", "X", "file"), "other sections skip it");
                  c.ok(NPrefsC::IsEnvSect("eNvIrOnMeNt") && !NPrefsC::IsEnvSect("Env"),
                       "IsEnvSect");
              }));
}

TEST(PrefsLookupTest, EnumerationsJoinTheChainInOrder) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  tree.put("home/.toolrc", "[S1]\na=1\n[S2]\nb=1\nc=1\n");
                  tree.put("base/lib/toolrc", "[S2]\nc=2\nd=2\n[S3]\ne=2\n");
                  NPrefsC* p = tree.initialise();
                  auto joined = [](char** list) {
                      std::string text;
                      for (char** s = list; s != nullptr && *s != nullptr; ++s)
                          text += std::string(*s) + ",";
                      NPrefsC::EnumerationFree(list);
                      return text;
                  };
                  c.eq(std::string("S1,S2,S3,"), joined(p->EnumerateSections()), "sections");
                  c.eq(std::string("b,c,d,"), joined(p->EnumerateSectKeys("S2")), "keys");
                  c.eq(std::string(""), joined(p->EnumerateSectKeys("None")), "no such section");
              }));
}

TEST(PrefsLookupTest, VariableDefinitionsComeFromEnvironmentThenFiles) {
    EXPECT_EQ("", inChild([](ChecksC& c) {
                  PrefsTreeC tree;
                  tree.put("home/.toolrc", "[Environment]\nV=one\n");
                  tree.put("base/lib/toolrc", "[S]\nx=1\n");
                  tree.put("home/.fam12rc", "[Environment]\nV=three\n");
                  NPrefsC* p = tree.initialise();
                  setenv("V", "env", 1);
                  PrefsC* found = nullptr;
                  PrefsC* next = nullptr;
                  c.text("env", p->GetStringForPrefs("V", &found, &next), "the environment first");
                  c.ok(found == nullptr && next == p->prefs_list, "then the first file");
                  c.text("one", p->GetStringForPrefs("V", &found, &next), "the first file");
                  c.ok(found == p->prefs_list, "found in the first file");
                  c.text("three", p->GetStringForPrefs("V", &found, &next),
                         "skipping a file without it");
                  c.text(nullptr, p->GetStringForPrefs("V", &found, &next), "no more");
              }));
}

TEST(PrefsLookupTest, DiagnosticsHideSecretValues) {
    EXPECT_EQ(
        "", inChild([](ChecksC& c) {
            PrefsTreeC tree;
            const std::string file = tree.put(
                "home/.toolrc", "[Net]\nProxyPassword=s3cret\nTimeout=30\nApiKey=k3y\nPlain=p\n");
            setenv("VYRPREFSDEBUG", "o", 1);  // matches every key holding an 'o'
            NPrefsC* p = tree.initialise();
            getErrBuf(2)->reset();
            c.text("s3cret", p->GetString("Net", "ProxyPassword", nullptr), "the value itself");
            c.text("30", p->GetString("Net", "Timeout", nullptr), "timeout");
            c.text(nullptr, p->GetString("Net", "Nope", nullptr), "absent");
            c.text("p", p->GetString("Net", "Plain", nullptr), "not matched by the filter");
            c.ok(p->SetString("Net", "NewPassword", "n3w"), "set");
            c.text("k3y", p->GetString("Net", "ApiKey", nullptr), "not matched: no 'o'");
            const std::string recorded = recordedMessages();
            c.ok(
                contains(recorded, "Value \"********\" for variable \"ProxyPassword\" found in \"" +
                                       file + "\""),
                "secret key and file shown: " + recorded);
            c.ok(contains(recorded, "Value \"30\" for variable \"Timeout\" found in"),
                 "plain value shown");
            c.ok(contains(recorded, "No value found for preference variable \"Nope\""),
                 "absent key");
            c.ok(contains(recorded, "Variable \"NewPassword\" set to \"********\""),
                 "write masked");
            c.ok(!contains(recorded, "Plain"), "the filter selects the keys");
            c.ok(!contains(recorded, "s3cret") && !contains(recorded, "n3w"), "no secret shown");
            setenv("ProxyPassword", "e3nv", 1);
            getErrBuf(2)->reset();
            AccessEnv("ProxyPassword");
            c.ok(contains(
                     recordedMessages(),
                     "Value \"********\" for variable \"ProxyPassword\" found in \"Environment\""),
                 "AccessEnv masks too: " + recordedMessages());
            c.ok(!contains(recordedMessages(), "e3nv"), "no secret from the environment");
        }));
}

}  // namespace
