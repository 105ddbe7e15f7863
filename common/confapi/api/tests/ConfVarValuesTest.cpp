// Values of the typed variables: bounds, truth words, the command-line map
// and string lists, bytes, sub-variables, key paths and masked traces.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "common/confapi/api/ConfVarArrayC.h"
#include "common/confapi/api/ConfVarBinaryC.h"
#include "common/confapi/api/ConfVarBooleanC.h"
#include "common/confapi/api/ConfVarCmdline.h"
#include "common/confapi/api/ConfVarInt32C.h"
#include "common/confapi/api/ConfVarStringArrayC.h"
#include "common/confapi/api/ConfVarStringC.h"
#include "common/confapi/api/ConfVarUInt32C.h"
#include "common/confapi/api/tests/ConfVarTestSupport.h"
#include "common/string/api/StringArrayC.h"

using namespace confvartest;

namespace {

class ConfVarValuesTest : public ConfVarFixture {};

TEST_F(ConfVarValuesTest, NumbersAreBoundedWhateverTheirSource) {
    struct CaseT {
        const char* stored;  // null: nothing stored
        int def, min, max;
        int expected;
    };
    const CaseT cases[] = {
        {"250", 5, 0, 100, 100},
        {"-5", 5, 0, 100, 0},  // the store refuses negative numbers: read as 0
        {"42", 5, 0, 100, 42},
        {"0x80000000", 30, 0, 2147483647, 0},  // negative as int32
        {nullptr, 500, 0, 100, 100},            // a default outside its bounds
        {"text", 5, 1, 10, 1},                  // unreadable as a number: 0, bounded
    };
    int n = 0;
    for (const CaseT& c : cases) {
        const std::string name = "Int" + std::to_string(++n);
        if (c.stored) put(HKEY_LOCAL_MACHINE, name, c.stored);
        ConfVarInt32C var{&tree().common, nullptr, name.c_str(), nullptr, 0xDA, false, nullptr,
                          nullptr, c.def, c.min, c.max};
        EXPECT_EQ(var.get(), c.expected) << name;
    }
    put(HKEY_LOCAL_MACHINE, "Unsigned", "0xFFFFFFFF");
    ConfVarUInt32C unsignedVar{&tree().common, nullptr, "Unsigned", nullptr, 0xDA, false, nullptr,
                               nullptr, 5u, 1u, 10u};
    EXPECT_EQ(unsignedVar.get(), 10u);
}

TEST_F(ConfVarValuesTest, WritesAreBoundedAndStoredAsDecimalText) {
    ConfVarInt32C var{&tree().common, nullptr, "Bounded", nullptr, 0xDA, false, nullptr, nullptr,
                      5, 0, 100};
    EXPECT_EQ(var.set(1000), 0);
    EXPECT_EQ(var.get(), 100);
    ConfVarInt32C negative{&tree().common, nullptr, "Negative", nullptr, 0xDA, false, nullptr,
                           nullptr, 0, -10, 10};
    EXPECT_EQ(negative.set(-7), 0);
    ConfVarUInt32C big{&tree().common, nullptr, "Big", nullptr, 0xDA, false, nullptr, nullptr, 0u,
                       0u, 0xFFFFFFFFu};
    EXPECT_EQ(big.set(0xFFFFFFFFu), 0);
    ConfVarBooleanC flag{&tree().common, nullptr, "Flag", nullptr, 0xDA, false, nullptr, nullptr,
                         false};
    EXPECT_EQ(flag.set(true), 0);
    EXPECT_EQ(userText(),
              "\n[Corvane\\Common]\n\nBounded=100\nNegative=4294967289\nBig=4294967295\nFlag=True\n");
    // The 32-bit pattern reads back as the number written.
    advanceSeconds(6);
    EXPECT_EQ(negative.get(), -7);
    EXPECT_EQ(big.get(), 0xFFFFFFFFu);
    EXPECT_NE(linesWith("Successfully write registry \"Bounded=100\" to").size(), 0u);
}

TEST_F(ConfVarValuesTest, TruthWords) {
    const std::pair<const char*, bool> cases[] = {
        {"yes", true}, {"On", true},  {"1", true},     {"T", true},   {"ok", true},
        {"enabled", true}, {"ACTIVE", true}, {"True", true}, {"", false}, {"no", false},
        {"2", false},  {"y", false},  {"False", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "Truth" + std::to_string(++n);
        put(HKEY_LOCAL_MACHINE, name, c.first);
        ConfVarBooleanC var{&tree().common, nullptr, name.c_str(), nullptr, 0xDA, false, nullptr,
                            nullptr, !c.second};
        EXPECT_EQ(var.get() != 0, c.second) << '"' << c.first << '"';
    }
}

TEST_F(ConfVarValuesTest, CommandLineKeepsValuesInOrder) {
    EXPECT_EQ(ConfVarGetCmdline(s("ListN"), nullptr), c_confVarNoCmdline);
    EXPECT_EQ(ConfVarGetCmdlines(s("ListN"), nullptr), c_confVarNoCmdline);
    ASSERT_EQ(ConfVarSetCmdline(s("ListN"), s("a")), 0);
    ASSERT_EQ(ConfVarSetCmdline(s("ListN"), s("b")), 0);
    StringC first;
    EXPECT_EQ(ConfVarGetCmdline(s("ListN"), &first), 0);
    EXPECT_EQ(str(first), "a");
    const StringArrayC* all = nullptr;
    EXPECT_EQ(ConfVarGetCmdlines(s("ListN"), &all), 0);
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ(str((*all)[1]), "b");
    EXPECT_EQ(ConfVarGetCmdline(s("listn"), nullptr), c_confVarNoCmdline);  // letter case counts

    ConfVarStringArrayC list{&tree().common, "ListN", "ListN", nullptr, 0xFA, false, nullptr,
                             nullptr, nullptr};
    std::unique_ptr<StringArrayC> got(list.get());
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->size(), 2u);
    EXPECT_EQ(str((*got)[0]), "a");
    EXPECT_EQ(str((*got)[1]), "b");

    ConfVarInt32C number{&tree().common, "NumberN", "NumberN", nullptr, 0xFA, false, nullptr,
                         nullptr, 0, 0, 1000};
    ASSERT_EQ(ConfVarSetCmdline(s("NumberN"), s("0x20")), 0);
    EXPECT_EQ(number.get(), 32);
}

TEST_F(ConfVarValuesTest, StringListsFromDefaultAndHive) {
    StringArrayC def;
    def.add(s("x"));
    def.add(s("y"));
    ConfVarStringArrayC withDefault{&tree().common, nullptr, "Listed", nullptr, 0xDA, false,
                                    nullptr, nullptr, &def};
    std::unique_ptr<StringArrayC> got(withDefault.get());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->size(), 2u);
    EXPECT_NE(got.get(), &def);
    EXPECT_EQ(linesWith("Default value Listed=x|y").size(), 1u);
    ConfVarStringArrayC none{&tree().common, nullptr, "Unlisted", nullptr, 0xDA, false, nullptr,
                             nullptr, nullptr};
    EXPECT_EQ(none.get(), nullptr);
    // The store keeps no lists: a hive value reads as null, a write is refused.
    put(HKEY_LOCAL_MACHINE, "Listed", "a|b");
    EXPECT_EQ(withDefault.get(), nullptr);
    EXPECT_EQ(withDefault.set(&def), c_confErrNotSupported);
}

TEST_F(ConfVarValuesTest, BinaryGetCopiesWhatFits) {
    put(HKEY_LOCAL_MACHINE, "Bytes", "abcdef");
    ConfVarBinaryC var{&tree().common, nullptr, "Bytes", nullptr, 0xDA, false, nullptr, nullptr,
                       "dflt", 4};
    char buf[8];
    memset(buf, '.', sizeof buf);
    EXPECT_EQ(var.get(buf, 3), 7u);  // the text and its zero byte
    EXPECT_EQ(std::string(buf, 4), "abc.");
    EXPECT_EQ(var.get(nullptr, 100), 7u);
    EXPECT_EQ(var.size(), 7u);
    ConfVarBinaryC absent{&tree().common, nullptr, "NoBytes", nullptr, 0xDA, false, nullptr,
                          nullptr, "dflt", 4};
    EXPECT_EQ(absent.get(buf, sizeof buf), 4u);
    EXPECT_EQ(std::string(buf, 4), "dflt");
    EXPECT_EQ(absent.set("new", 4), 0);
    EXPECT_NE(userText().find("NoBytes=new"), std::string::npos);
}

TEST_F(ConfVarValuesTest, SubVarsListsValuesAndKeysOnce) {
    attach("[Corvane\\Tool]\nX=machine\nM=1\n[Corvane\\Tool\\Deep]\nA=1\n",
           "[Corvane\\Tool]\nX=user\n[Corvane\\Tool\\Sub]\n");
    ConfVarC key{&tree().product, "Tool", nullptr, nullptr, 0xD8, false};
    ConfVarStringC value{&key, nullptr, "X", nullptr, 0xDA, false, nullptr, nullptr, s("")};
    EXPECT_EQ(value.SubVars(), nullptr);
    ConfVarC nameless{&tree().product, nullptr, nullptr, nullptr, 0xD8, false};
    EXPECT_EQ(nameless.SubVars(), nullptr);

    std::unique_ptr<ConfVarArrayC> subs(key.SubVars());
    ASSERT_NE(subs, nullptr);
    std::vector<std::string> names;
    for (size_t i = 0; i < subs->size(); ++i) {
        ConfVarC* v = (*subs)[i];
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->getParent(), &key);
        names.push_back(std::to_string(v->getType()) + ":" + str(v->getVarName()));
    }
    const std::vector<std::string> expected = {"1:X", "0:Sub", "1:M", "0:Deep"};
    EXPECT_EQ(names, expected);
    // The one X is the user hive's.
    ConfVarStringC* x = static_cast<ConfVarStringC*>((*subs)[0]);
    EXPECT_EQ(str(x->get()), "user");
    EXPECT_EQ((*subs)[1]->getSources(), 0x58);
}

TEST_F(ConfVarValuesTest, KeyPathsOfHolderAndLegacy) {
    ConfVarStringC id{&tree().common, nullptr, "MachineId", nullptr, 0xDA, false, nullptr,
                      nullptr, s("")};
    EXPECT_EQ(str(id.getFullRegKey()), "SOFTWARE\\Corvane Corp\\Corvane\\Common");
    EXPECT_EQ(str(id.getFullRegMigKey()), "SOFTWARE\\Jexwell\\Sarnix\\Common");
    EXPECT_EQ(str(id.getFullRegKeyAndName()), "SOFTWARE\\Corvane Corp\\Corvane\\Common\\MachineId");
    EXPECT_EQ(str(tree().company.getFullRegKey()), "");
    EXPECT_EQ(str(tree().company.getFullRegKeyAndName()), "SOFTWARE\\Corvane Corp");
    // The alternate form swaps the relocatable product key and fills no cache.
    EXPECT_EQ(str(id.getFullRegKey(true, s("Alt\\Root"))), "Alt\\Root\\Common");
    EXPECT_EQ(str(id.getFullRegKey()), "SOFTWARE\\Corvane Corp\\Corvane\\Common");
    EXPECT_EQ(str(ConfVarC::HKEYToString(HKEY_CURRENT_USER)), "HKEY_CURRENT_USER");
    EXPECT_EQ(str(ConfVarC::HKEYToString(0x1234)), "HKLM_REMOTE_MACHINE");
}

TEST_F(ConfVarValuesTest, ConstructionClearsTheAlternateHive) {
    ConfVarStringC var{&tree().common, "c", "r", "E", 0xFE, true, "legacy", "CopyAll", s("")};
    EXPECT_EQ(var.getSources(), 0x7E);
    EXPECT_FALSE(var.getAllowAlternate());
    EXPECT_TRUE(var.isRelocatable());
    EXPECT_STREQ(var.getMigrateRule(), "CopyAll");
    EXPECT_EQ(str(var.getRegMigName()), "legacy");
    EXPECT_EQ(var.LastSource(), ConfVarC::SRC_UNKNOWN);
}

TEST_F(ConfVarValuesTest, SecretValuesAreTracedMasked) {
    put(HKEY_LOCAL_MACHINE, "ServerAuthentication", "s3cret");
    ConfVarStringC secret{&tree().common, nullptr, "ServerAuthentication", nullptr, 0xDA, false,
                          nullptr, nullptr, s("")};
    EXPECT_EQ(str(secret.get()), "s3cret");
    EXPECT_EQ(secret.set(s("n3w")), 0);
    ConfVarStringC key{&tree().common, nullptr, "ProductKey", nullptr, 0xDA, false, nullptr,
                       nullptr, s("d3fault")};
    EXPECT_EQ(str(key.get()), "d3fault");
    for (const std::string& line : m_trace.m_lines) {
        EXPECT_EQ(line.find("3"), std::string::npos) << line;
    }
    EXPECT_EQ(linesWith("Registry value ServerAuthentication=********").size(), 1u);
    EXPECT_EQ(linesWith("Default value ProductKey=********").size(), 1u);
}

}  // namespace
