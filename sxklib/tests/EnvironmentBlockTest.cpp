// The environment block of a child: the stored block or the process
// environment merged with the list's environment variables and the task
// context's variables; checked in the array and through a real child.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "common/cmnlib/tests/ForkChild.h"
#include "common/process/MemoryStreamC.h"
#include "common/process/ProcessC.h"
#include "envlib/tests/EnvTestSupport.h"
#include "sxklib/sxk_VariableC.h"
#include "sxklib/sxk_VariableListC.h"
#include "sxklib/tests/VariableAccess.h"

extern char** environ;

namespace {

using envtest::s;
using StringsT = std::vector<std::string>;

// Copies the strings and then frees the array, so the caller's pointer is dead afterwards. A null
// array gives an empty vector.
StringsT takeArray(char** array) {
    StringsT out;
    for (char** p = array; p != nullptr && *p != nullptr; ++p) out.push_back(*p);
    sxk_VariableListC::FreeArray(array);
    return out;
}

// Stores the entries as the block the list starts from.
void storeBlock(const StringsT& entries) {
    // Each entry gets its zero byte and the block one more: A=1 and B=2 become A=1, zero, B=2,
    // zero, zero.
    std::string block;
    for (const std::string& e : entries) block.append(e).push_back('\0');
    block.push_back('\0');
    // MemoryToArray knows an empty block by two leading zero bytes. The stored result is then an
    // array holding just the null, which still counts as a stored block.
    if (entries.empty()) block.push_back('\0');
    sxk_VariableListC::SetEnviron(block.c_str(), nullptr);
}

// One variable of the list, with its fields in the order of the sxk_VariableC constructor
// arguments.
struct VarT {
    const char* m_name;
    const char* m_value;
    bool m_environment;
    bool m_override;
};

// m_expected is the whole block in order, so an entry too many, a missing one or a misplaced one
// fails the case.
struct BlockCaseT {
    const char* m_what;
    std::vector<VarT> m_list;
    std::vector<std::pair<const char*, const char*>> m_context;
    StringsT m_expected;
};

// Out of order on purpose, so the result shows the sorting. The LD_ entry shows that the linker
// filter leaves the base alone.
const StringsT c_base = {"ZED=1", "PATH=/bin", "HOME=/root", "LD_LIBRARY_PATH=/lib/own"};

TEST(EnvironmentBlockTest, MergesListContextAndBase) {
    // The filter covers context variables only: LD_DEBUG from the list gets through, while
    // ld_library_path from the context is dropped although it is in lower case. For HOME, a plain
    // list variable loses to the context and an overriding one wins.
    const BlockCaseT cases[] = {
        {"nothing added", {}, {}, {"HOME=/root", "LD_LIBRARY_PATH=/lib/own", "PATH=/bin", "ZED=1"}},
        {"environment variable without override keeps the base entry",
         {{"PATH", "/list", true, false}},
         {},
         {"HOME=/root", "LD_LIBRARY_PATH=/lib/own", "PATH=/bin", "ZED=1"}},
        {"overriding variable replaces it",
         {{"PATH", "/list", true, true}},
         {},
         {"HOME=/root", "LD_LIBRARY_PATH=/lib/own", "PATH=/list", "ZED=1"}},
        {"new variables in order, settings left out",
         {{"MID", "m", true, false}, {"AAA", "a", true, true}, {"SETTING", "s", false, false}},
         {},
         {"AAA=a", "HOME=/root", "LD_LIBRARY_PATH=/lib/own", "MID=m", "PATH=/bin", "ZED=1"}},
        {"context variables override the base and plain list variables",
         {{"HOME", "/list", true, false}},
         {{"HOME", "/ctx"}, {"CtxOnly", "c"}},
         {"CtxOnly=c", "HOME=/ctx", "LD_LIBRARY_PATH=/lib/own", "PATH=/bin", "ZED=1"}},
        {"an overriding list variable beats the context",
         {{"HOME", "/list", true, true}},
         {{"HOME", "/ctx"}},
         {"HOME=/list", "LD_LIBRARY_PATH=/lib/own", "PATH=/bin", "ZED=1"}},
        {"secrets and linker variables of the context stay out",
         {{"LD_DEBUG", "files", true, true}},
         {{"ServerAuthentication", "x"},
          {"UploadPassword", "x"},
          {"ApiKey", "x"},
          {"LD_PRELOAD", "/tmp/evil.so"},
          {"ld_library_path", "/tmp"},
          {"DYLD_INSERT_LIBRARIES", "/tmp/evil.dylib"},
          {"Visible", "v"}},
         {"HOME=/root", "LD_DEBUG=files", "LD_LIBRARY_PATH=/lib/own", "PATH=/bin", "Visible=v",
          "ZED=1"}},
    };
    for (const BlockCaseT& c : cases) {
        // The stored block is static and outlives a case, so it is set anew for each one.
        storeBlock(c_base);
        envtest::ContextChainT chain(0);
        for (const auto& [name, value] : c.m_context) {
            SXContextC::Current().GetEnv().SetIfNotFixed(s(name), s(value));
        }
        sxk_VariableListC list;
        for (const VarT& v : c.m_list) {
            // No case holds two variables that agree in name and both flags, so Add takes each one
            // and the list deletes it.
            list.Add(new sxk_VariableC(v.m_name, v.m_value, v.m_environment, v.m_override));
        }
        EXPECT_EQ(c.m_expected, takeArray(list.NewEnvironment())) << c.m_what;
    }
}

// Names that differ by a character sorting below '=' (digits, '-', '.')
// still meet their base entry, so no name is given twice.
TEST(EnvironmentBlockTest, NamesWithLowCharacters) {
    // Sorted as whole strings, A1=digit would come before A=base, because '1' is below '='. The
    // merge would then pass the name A without meeting its entry, and A would appear twice. By
    // name alone the order is A, A-B, A.C, A1, B.
    storeBlock({"A1=digit", "A=base", "A-B=dash", "B=2"});
    envtest::ContextChainT chain(0);
    sxk_VariableListC list;
    list.Add(new sxk_VariableC("A", "list", true, false));
    // A is plain and keeps the base value, A1 overrides it, and A.C has no base entry and must
    // land between A-B and A1.
    list.Add(new sxk_VariableC("A1", "list", true, true));
    list.Add(new sxk_VariableC("A.C", "new", true, false));
    EXPECT_EQ((StringsT{"A=base", "A-B=dash", "A.C=new", "A1=list", "B=2"}),
              takeArray(list.NewEnvironment()));
}

TEST(EnvironmentBlockTest, EmptyStoredBlock) {
    // An empty stored block still replaces the process environment as the base, so exactly the two
    // added variables may come out.
    storeBlock({});
    envtest::ContextChainT chain(0);
    SXContextC::Current().GetEnv().SetIfNotFixed(s("Ctx"), s("1"));
    sxk_VariableListC list;
    list.Add(new sxk_VariableC("Own", "2", true, false));
    EXPECT_EQ((StringsT{"Ctx=1", "Own=2"}), takeArray(list.NewEnvironment()));
}

// Without a stored block the process environment is the base; its own
// array is left in its order.
TEST(EnvironmentBlockTest, ProcessEnvironmentIsTheBase) {
    cmntest::TempDirT dir;
    // Runs in a child process because it changes the environment and the static stored block,
    // which the other tests share. The exit code names the failed check: 1 for a changed environ,
    // 2 for a missing entry, 3 for a wrong count, 4 for a wrong order.
    const cmntest::ChildResultT child = cmntest::runChild(dir.path(), "", [] {
        // A block stored by an earlier test would otherwise be taken as the base instead of
        // environ.
        sxk_VarLayoutCheckT::forgetStoredBlock();
        setenv("SXK_ZZ_OWN", "own", 1);
        setenv("SXK_AA_OWN", "own", 1);
        setenv("SXK_PLAIN", "process", 1);
        // Pointers are kept, not text, so both a reordered array and a replaced string would be
        // noticed. They are taken after the setenv calls, which may change the array themselves.
        std::vector<char*> before;
        for (char** p = environ; *p != nullptr; ++p) before.push_back(*p);
        envtest::ContextChainT chain(0);
        SXContextC::Current().GetEnv().SetIfNotFixed(s("SXK_CTX"), s("ctx"));
        sxk_VariableListC list;
        list.Add(new sxk_VariableC("SXK_PLAIN", "list", true, false));
        const StringsT block = takeArray(list.NewEnvironment());
        std::vector<char*> after;
        for (char** p = environ; *p != nullptr; ++p) after.push_back(*p);
        if (before != after) return 1;
        size_t own = 0;
        for (const std::string& e : block) {
            if (e == "SXK_ZZ_OWN=own" || e == "SXK_AA_OWN=own" || e == "SXK_PLAIN=process" ||
                e == "SXK_CTX=ctx") {
                ++own;
            }
        }
        if (own != 4) return 2;
        // Only SXK_CTX is new. SXK_PLAIN already has a process entry and must not add a second
        // one.
        if (block.size() != before.size() + 1) return 3;
        for (size_t i = 1; i < block.size(); ++i) {
            // The names are cut out before comparing, since the block is ordered by name and '='
            // would distort the order of names with digits.
            const std::string a = block[i - 1].substr(0, block[i - 1].find('='));
            const std::string b = block[i].substr(0, block[i].find('='));
            if (a > b) return 4;
        }
        return 0;
    });
    EXPECT_TRUE(child.m_exited);
    EXPECT_EQ(0, child.m_code);
}

// A real child started with the block sees exactly its entries.
TEST(EnvironmentBlockTest, ChildSeesTheBlock) {
    storeBlock({"PATH=/usr/bin:/bin", "LANG=C", "SXK_BASE=kept"});
    envtest::ContextChainT chain(0);
    env_EnvironmentI& env = SXContextC::Current().GetEnv();
    env.SetIfNotFixed(s("SXK_CTX"), s("from context"));
    env.SetIfNotFixed(s("UploadPassword"), s("hunter2"));
    env.SetIfNotFixed(s("LD_PRELOAD"), s("/tmp/evil.so"));
    sxk_VariableListC list;
    list.Add(new sxk_VariableC("LANG", "de_DE", true, true));
    // The value holds a space and an '='; only the first '=' of an entry ends the name, so the
    // rest must arrive unchanged.
    list.Add(new sxk_VariableC("SXK_NEW", "a b=c", true, false));
    const StringsT block = takeArray(list.NewEnvironment());
    EXPECT_EQ((StringsT{"LANG=de_DE", "PATH=/usr/bin:/bin", "SXK_BASE=kept", "SXK_CTX=from context",
                        "SXK_NEW=a b=c"}),
              block);

    StringArrayC entries;
    for (const std::string& e : block) entries.add(StringC(e.c_str(), StringC::CC_SYS8));
    CommandLineC command(StringC(), CommandLineC::Default);
    // Without arguments env prints its environment, one entry to a line, so the output can be
    // compared with the block directly.
    command.AddArg(StringC("/usr/bin/env", StringC::CC_ASCII));
    MemoryStreamC out(1024);
    ProcessC process;
    process.SetCommandLine(command);
    process.SetEnvironment(entries, false);
    ASSERT_EQ(0u, process.StdOut().Redirect(&out));
    ASSERT_EQ(0u, process.Create(false));
    ASSERT_EQ(0u, process.Wait(nullptr, nullptr, MillisecondsC(1000)));
    unsigned long code = 1;
    EXPECT_EQ(0u, process.GetExitCode(&code));
    EXPECT_EQ(0u, code);
    size_t length = 0;
    const U8BitT* bytes = out.getBuffer(&length);
    // The text is built with its length, so it does not depend on a zero byte after the captured
    // output.
    std::istringstream lines(std::string(reinterpret_cast<const char*>(bytes), length));
    StringsT seen;
    for (std::string line; std::getline(lines, line);) seen.push_back(line);
    // Compares order as well as content. Splitting by lines works because no value here holds a
    // line break.
    EXPECT_EQ(block, seen);
}

}  // namespace
