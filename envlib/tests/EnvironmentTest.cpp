// test-unit: alone (file-local names shared with other tests)
// The environment: names, order, the lock, the const Get, copies and the
// three propagations along the task contexts' chain; broken invariants.
#include <gtest/gtest.h>

#include "common/testsupport/AssertChild.h"
#include "common/testsupport/SlotTable.h"
#include "envlib/env_Names.h"
#include "envlib/env_OptFunctionI.h"
#include "envlib/tests/EnvTestSupport.h"

// Reaches into the map to break its invariant in a child.
struct env_LayoutCheckT {
    // Deletes the parameter of the first pair but leaves the pair itself in the map, so the next
    // lookup or walk that reaches it finds no parameter. The map must hold at least one entry,
    // since begin() is dereferenced without a check. Setting pItem to null matters: a pointer left
    // to the deleted object would pass a test for null.
    static void dropParameter(env_EnvironmentC& env) {
        stl_ListItemS* node = env.m_oContents.begin();
        delete static_cast<env_ParamRefC*>(node->pItem);
        node->pItem = nullptr;
    }
    // Makes an environment the first of its chain.
    static void detach(env_EnvironmentI& env) { static_cast<env_EnvironmentC&>(env).m_PrevEnvP = nullptr; }
};

namespace {

using envtest::opts;
using envtest::s;
using envtest::str;
using envtest::value;
using envtest::values;
using Strings = std::vector<std::string>;

TEST(EnvironmentSlotsTest, ThirteenSlots) {
    using GetMutable = SxlEnvParamI& (env_EnvironmentI::*)(const env_EnvOptsC&);
    using GetConst = const SxlEnvParamI& (env_EnvironmentI::*)(const env_EnvOptsC&) const;
    using PropagateList = void (env_EnvironmentI::*)(const env_EnvOptsC&);
    // Get is overloaded on const, so its name alone would not say which function is meant; the
    // pointer types above pick one overload per entry. Propagate is named through its list form in
    // the same way.
    const testsupport::SlotT slots[] = {
        SLOT(env_EnvironmentI, Exists),          SLOT(env_EnvironmentI, SetIfNotFixed),
        SLOT_AS(env_EnvironmentI, Get, GetMutable), SLOT_AS(env_EnvironmentI, Get, GetConst),
        SLOT(env_EnvironmentI, Remove),          SLOT_AS(env_EnvironmentI, Propagate, PropagateList),
        SLOT(env_EnvironmentI, PropagateValue),  SLOT(env_EnvironmentI, PropagateOptions),
        SLOT(env_EnvironmentI, Apply),           SLOT(env_EnvironmentI, SetFixedActive),
        SLOT(env_EnvironmentI, Prev),            SLOT(env_EnvironmentI, NumKeys),
    };
    testsupport::expectSlots(slots, sizeof slots / sizeof slots[0], 2);
}

TEST(EnvironmentTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
    env_EnvironmentC env;
    SxlEnvParamI& p = env.Get(opts("LogFile"));
    p.Set(s("/var/log/x"));
    EXPECT_TRUE(env.Exists(s("LOGFILE")));
    EXPECT_EQ(&p, &env.Get(opts("LOGFILE")));
    EXPECT_EQ(&p, &env.Get(opts("logfile", envtest::c_uList))) << "bits matter only at creation";
    EXPECT_EQ(1u, env.NumKeys());
    // The lookup with c_uList asked for values_multi, yet the parameter keeps the bits of its
    // creation.
    EXPECT_FALSE(p.GetOpts().IsSet(env_EnvOptsC::values_multi));

    struct NamesC : env_OptFunctionI {
        Strings m_names;
        BooleanT Do(const StringC& name, SxlEnvParamI&) override {
            m_names.push_back(str(name));
            return 1;
        }
    } names;
    env.Apply(names);
    EXPECT_EQ((Strings{"LogFile"}), names.m_names);

    env.Remove(s("nothing"));
    EXPECT_EQ(1u, env.NumKeys());
    env.Remove(s("LOGFILE"));
    EXPECT_EQ(0u, env.NumKeys());
    EXPECT_FALSE(env.Exists(s("LogFile")));
}

// Visits names in order and stops after the first false.
struct RecorderC : env_OptFunctionI {
    Strings m_names;
    size_t m_stopAfter = 100;
    BooleanT Do(const StringC& name, SxlEnvParamI&) override {
        m_names.push_back(str(name));
        // The name that brings the stop is recorded too: with m_stopAfter 2 the first call
        // compares 1 < 2 and goes on, the second compares 2 < 2 and returns false, leaving two
        // names.
        return m_names.size() < m_stopAfter;
    }
};

TEST(EnvironmentTest, ApplyOrderAndStop) {
    env_EnvironmentC env;
    // The order of creation differs from the order expected below, which ignores case: a plain
    // byte comparison would put LogFile before cache, as capitals sort before small letters in
    // ASCII.
    for (const char* n : {"LogFile", "cache", "AppDir"}) env.Get(opts(n));
    RecorderC all;
    env.Apply(all);
    EXPECT_EQ((Strings{"AppDir", "cache", "LogFile"}), all.m_names);
    RecorderC two;
    two.m_stopAfter = 2;
    env.Apply(two);
    EXPECT_EQ((Strings{"AppDir", "cache"}), two.m_names);
}

TEST(EnvironmentTest, ManyNamesStayFoundAfterRemovals) {
    env_EnvironmentC env;
    for (int i = 0; i < 300; ++i) env.Get(opts(("Name" + std::to_string(i)).c_str())).Set(s("v"));
    // Removes 0, 3, ... 297, which is 100 of the 300 names and leaves 200. Creation, removal and
    // lookup use three spellings, Name, NAME and name, so the index has to ignore case after
    // removals as well.
    for (int i = 0; i < 300; i += 3) env.Remove(s(("NAME" + std::to_string(i)).c_str()));
    EXPECT_EQ(200u, env.NumKeys());
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(i % 3 != 0, static_cast<bool>(env.Exists(s(("name" + std::to_string(i)).c_str()))))
            << i;
    }
}

// The index keeps the answer for the last name asked: the same string asked
// around a creation and a removal still gets the current answer.
TEST(EnvironmentTest, RepeatedLookupsOfOneString) {
    env_EnvironmentC env;
    const StringC name = s("Repeat");
    EXPECT_FALSE(env.Exists(name));
    // Builds the record from name itself; opts() would make a new StringC and the repeated use of
    // one string would be lost.
    env.Get(env_EnvOptsC(name, 0)).Set(s("1"));
    EXPECT_TRUE(env.Exists(name));
    EXPECT_TRUE(env.Exists(name));
    env.Remove(name);
    EXPECT_FALSE(env.Exists(name));
    env.Get(opts("Other"));
    EXPECT_FALSE(env.Exists(name));
    EXPECT_EQ("", value(env, "Repeat"));
}

// XFixed or xfxd can lock the variable X. The table shows that Yes and True lock in whatever case
// they are written here, while 1 and No do not. One locking variable is enough: XFixed False with
// xfxd True still refuses. A lock on a variable that does not exist yet lets the first value in,
// and SetFixedActive(false) lets the write through although both variables say True.
TEST(EnvironmentTest, LockTable) {
    struct CaseT {
        const char* what;
        bool exists;
        const char* fixedName;
        const char* fixed;  // null: no such variable
        const char* fxd;
        bool active;
        bool set;
    } const cases[] = {
        {"missing variable, Fixed True", false, "XFixed", "True", nullptr, true, true},
        {"Fixed Yes", true, "XFixed", "Yes", nullptr, true, false},
        {"Fixed yEs in another case", true, "XFIXED", "yEs", nullptr, true, false},
        {"Fixed 1", true, "XFixed", "1", nullptr, true, true},
        {"Fixed False, Fxd True", true, "XFixed", "False", "True", true, false},
        {"Fxd No only", true, "XFixed", nullptr, "No", true, true},
        {"Fxd TRUE only", true, "XFixed", nullptr, "TRUE", true, false},
        {"lock switched off", true, "XFixed", "True", "True", false, true},
    };
    for (const CaseT& c : cases) {
        env_EnvironmentC env;
        if (c.exists) env.Get(opts("X")).Set(s("old"));
        if (c.fixed != nullptr) env.Get(opts(c.fixedName)).Set(s(c.fixed));
        if (c.fxd != nullptr) env.Get(opts("xfxd")).Set(s(c.fxd));
        env.SetFixedActive(c.active);
        EXPECT_EQ(c.set, static_cast<bool>(env.SetIfNotFixed(s("X"), s("new")))) << c.what;
        EXPECT_EQ(c.set ? "new" : "old", value(env, "X")) << c.what;
    }
}

TEST(EnvironmentTest, ConstGetCreatesNothing) {
    env_EnvironmentC env;
    const env_EnvironmentI& view = env;
    // The const reference selects the const Get, which answers a missing name with the shared
    // m_oNULL parameter and leaves the map alone.
    const SxlEnvParamI& missing = view.Get(opts("Missing"));
    EXPECT_EQ(&env_EnvironmentC::m_oNULL, &missing);
    EXPECT_EQ("", str(missing.Get()));
    EXPECT_EQ(0, missing.Count());
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_EQ(0u, env.NumKeys());
    env.Get(opts("Missing")).Set(s("v"));
    EXPECT_EQ(1u, env.NumKeys());
    EXPECT_EQ("v", str(view.Get(opts("MISSING")).Get()));
}

TEST(EnvironmentTest, CopiesClearPersistenceOnlyInTheCopy) {
    env_EnvironmentC source;
    const unsigned long marks = env_EnvOptsC::store_persistent | env_EnvOptsC::save_allowed;
    source.Get(opts("A", marks)).Set(s("1"));
    SxlEnvParamI& list = source.Get(opts("L", envtest::c_uUniqueList | marks));
    list.Add(s("x"), 0);
    list.Add(s("y"), 0);
    source.SetFixedActive(0);
    env_EnvironmentC copy(source);
    EXPECT_EQ(&source, copy.Prev());
    EXPECT_EQ(nullptr, source.Prev());
    EXPECT_EQ(2u, copy.NumKeys());
    EXPECT_EQ("1", value(copy, "a"));
    EXPECT_EQ((Strings{"x", "y"}), values(copy.Get(opts("L"))));
    for (const char* n : {"A", "L"}) {
        // Masking with marks leaves just the two bits under test, so equality means
        // store_persistent is gone and save_allowed is still set; the list bits of L drop out.
        EXPECT_EQ(env_EnvOptsC::save_allowed,
                  copy.Get(opts(n)).GetOpts().Options() & marks) << n;
        EXPECT_TRUE(source.Get(opts(n)).GetOpts().IsSet(marks)) << n;
    }
    copy.Get(opts("A")).Set(s("2"));
    copy.Get(opts("L")).Add(s("z"), 0);
    copy.Get(opts("New")).Set(s("n"));
    EXPECT_EQ("1", value(source, "A"));
    EXPECT_EQ((Strings{"x", "y"}), values(source.Get(opts("L"))));
    EXPECT_FALSE(source.Exists(s("New")));
    // The lock is active again in the copy.
    copy.Get(opts("AFixed")).Set(s("True"));
    EXPECT_FALSE(copy.SetIfNotFixed(s("A"), s("3")));
}

TEST(EnvironmentTest, ValuePropagationAlongChains) {
    {
        // Each block closes its chain before the next opens, since ContextChainT works on the
        // current context and pops its pushes in the destructor. With no pushes the chain is the
        // root's copy and m_base; detach cuts the link between them, so m_base gets no value.
        envtest::ContextChainT chain(0);
        env_LayoutCheckT::detach(SXContextC::Current().GetEnv());
        SXContextC::Current().GetEnv().PropagateValue(opts("V"), s("one"));
        EXPECT_EQ("one", value(SXContextC::Current().GetEnv(), "V"));
        EXPECT_FALSE(chain.m_base.Exists(s("V"))) << "a chain of one";
    }
    {
        envtest::ContextChainT chain(0);
        SXContextC::Current().GetEnv().PropagateValue(opts("V"), s("one"));
        std::vector<env_EnvironmentI*> envs = chain.chain();
        ASSERT_EQ(2u, envs.size());
        EXPECT_EQ("one", value(*envs[0], "V"));
        EXPECT_EQ("one", value(*envs[1], "V"));
    }
    {
        // Called on an environment outside the chain, propagation still
        // starts at the current context's environment.
        envtest::ContextChainT chain(1);
        env_EnvironmentC alone;
        alone.PropagateValue(opts("W"), s("w"));
        EXPECT_FALSE(alone.Exists(s("W")));
        for (env_EnvironmentI* e : chain.chain()) EXPECT_EQ("w", value(*e, "W"));
    }
    {
        envtest::ContextChainT chain(1);
        std::vector<env_EnvironmentI*> envs = chain.chain();
        ASSERT_EQ(3u, envs.size());
        // Gives the middle environment a value first, so the propagation has to overwrite there
        // and create in the other two.
        envs[1]->Get(opts("V")).Set(s("middle"));
        envs[0]->PropagateValue(opts("v"), s("three"));
        for (env_EnvironmentI* e : envs) EXPECT_EQ("three", value(*e, "V"));
        EXPECT_FALSE(envs[2]->Get(opts("V")).GetOpts().IsSet(env_EnvOptsC::lazy_evaluation));
    }
}

TEST(EnvironmentTest, OptionPropagationCreatesNothing) {
    envtest::ContextChainT chain(1);
    std::vector<env_EnvironmentI*> envs = chain.chain();
    envs[0]->Get(opts("Only")).Set(s("a"));
    envs[0]->Get(opts("Both")).Set(s("b"));
    // Both is missing in the middle environment, so a bit that arrives in envs[2] shows that the
    // walk goes on past a gap.
    envs[2]->Get(opts("Both")).Set(s("b"));
    envs[0]->PropagateOptions(opts("only"), env_EnvOptsC::values_multi);
    envs[0]->PropagateOptions(opts("both"), env_EnvOptsC::store_persistent);
    EXPECT_TRUE(envs[0]->Get(opts("Only")).GetOpts().IsSet(env_EnvOptsC::values_multi));
    // Exists is used here because the non-const Get would create the variable and hide the result.
    EXPECT_FALSE(envs[1]->Exists(s("Only")));
    EXPECT_FALSE(envs[2]->Exists(s("Only")));
    EXPECT_TRUE(envs[0]->Get(opts("Both")).GetOpts().IsSet(env_EnvOptsC::store_persistent));
    EXPECT_FALSE(envs[1]->Exists(s("Both")));
    EXPECT_TRUE(envs[2]->Get(opts("Both")).GetOpts().IsSet(env_EnvOptsC::store_persistent));
    // The gained bit makes the next Add a list.
    EXPECT_TRUE(envs[0]->Get(opts("Only")).Add(s("c"), 0));
    EXPECT_EQ((Strings{"a", "c"}), values(envs[0]->Get(opts("Only"))));
}

TEST(EnvironmentTest, ListPropagation) {
    struct CaseT {
        unsigned long previousBits;  // 0: single-valued
        const char* previous;
        Strings expected;
    } const cases[] = {
        {envtest::c_uUniqueList, "b", {"b", "a"}},
        {envtest::c_uList, "b", {"b", "a", "b"}},
        {0, "x", {"x"}},
    };
    // The current environment holds a, b, and the target's own bits decide the outcome, since the
    // record given to Propagate carries none. A unique list with b takes only a and becomes b, a;
    // a plain list appends both and becomes b, a, b; a single-valued variable that has x keeps it.
    for (const CaseT& c : cases) {
        envtest::ContextChainT chain(0);
        std::vector<env_EnvironmentI*> envs = chain.chain();
        SxlEnvParamI& target = envs[1]->Get(opts("L", c.previousBits));
        target.Add(s(c.previous), 0);
        SxlEnvParamI& source = envs[0]->Get(opts("L", envtest::c_uList));
        source.Add(s("a"), 0);
        source.Add(s("b"), 0);
        envs[0]->Propagate(opts("L"));
        EXPECT_EQ(c.expected, values(envs[1]->Get(opts("L")))) << c.previousBits;
        EXPECT_EQ((Strings{"a", "b"}), values(source));
    }
}

TEST(EnvironmentTest, ListPropagationCreatesMissingVariables) {
    envtest::ContextChainT chain(1);
    std::vector<env_EnvironmentI*> envs = chain.chain();
    // Neither of the two environments behind the current one has Lst, so the propagation has to
    // create it in both and keep the order p, q. The record carries the list bits here, unlike in
    // ListPropagation, where the targets exist beforehand.
    SxlEnvParamI& source = envs[0]->Get(opts("Lst", envtest::c_uUniqueList));
    source.Add(s("p"), 0);
    source.Add(s("q"), 0);
    envs[0]->Propagate(opts("Lst", envtest::c_uUniqueList));
    EXPECT_EQ((Strings{"p", "q"}), values(envs[1]->Get(opts("Lst"))));
    EXPECT_EQ((Strings{"p", "q"}), values(envs[2]->Get(opts("Lst"))));
}

TEST(EnvironmentTest, APairWithoutAParameterIsABrokenInvariant) {
    const testsupport::BrokenInvariantT cases[] = {
        {"l_Iter->pItem != 0",
         [] {
             // The second Get looks up the same name and so reaches the pair with no parameter.
             // The return is reached only if the check does not end the process.
             env_EnvironmentC env;
             env.Get(opts("A"));
             env_LayoutCheckT::dropParameter(env);
             env.Get(opts("A"));
             return 0;
         }},
        {"l_Iter->pItem != 0",
         [] {
             env_EnvironmentC env;
             env.Get(opts("A"));
             env_LayoutCheckT::dropParameter(env);
             // Apply reaches the same broken pair by walking instead of by lookup. Do takes its
             // parameter by reference, so a null one has to be caught before the call.
             RecorderC r;
             env.Apply(r);
             return 0;
         }},
    };
    testsupport::expectEachEndsTheProcess(cases);
    // Runs the first case again to read its log, which has to name the source file as envmnt_s.
    testsupport::AssertRunT run = testsupport::runAsserting("", cases[0].body);
    EXPECT_NE(std::string::npos, run.log.find("file envmnt_s line")) << run.log;
}

}  // namespace
