// Parameters: single values, lists and their cursor, the filters, the
// handle's upgrade to a list, copies and lazy values; slot orders.
#include <gtest/gtest.h>

#include "common/testsupport/SlotTable.h"
#include "envlib/env_FilteredMonoParamC.h"
#include "envlib/env_FilteredMultiParamC.h"
#include "envlib/env_FunctionI.h"
#include "envlib/env_ParamRefC.h"
#include "envlib/tests/EnvTestSupport.h"

namespace {

using envtest::opts;
using envtest::s;
using envtest::str;
using envtest::values;
using Strings = std::vector<std::string>;

const unsigned long c_uUnique = envtest::c_uUniqueList;
// Both lists hold several values; a list without allow_empty refuses the empty string, as the
// second row of FiltersAsTable shows.
const unsigned long c_uEmptyOk = env_EnvOptsC::values_multi | env_EnvOptsC::allow_empty;

// The array order is the expected order of the virtual functions. GetOpts is overloaded, so the
// two pointer types pick the non-const and the const version for their slots.
TEST(EnvParamSlotsTest, SeventeenAndFilterString) {
    using ConstOpts = const env_EnvOptsC& (SxlEnvParamI::*)() const;
    using Opts = env_EnvOptsC& (SxlEnvParamI::*)();
    const testsupport::SlotT slots[] = {
        SLOT(SxlEnvParamI, Set),     SLOT(SxlEnvParamI, Get),     SLOT(SxlEnvParamI, Add),
        SLOT(SxlEnvParamI, Remove),  SLOT(SxlEnvParamI, First),   SLOT(SxlEnvParamI, Last),
        SLOT(SxlEnvParamI, Next),    SLOT(SxlEnvParamI, Prev),    SLOT(SxlEnvParamI, IsFirst),
        SLOT(SxlEnvParamI, IsLast),  SLOT(SxlEnvParamI, IsEmpty), SLOT(SxlEnvParamI, Count),
        SLOT(SxlEnvParamI, Apply),   SLOT(SxlEnvParamI, Find),
        SLOT_AS(SxlEnvParamI, GetOpts, Opts), SLOT_AS(SxlEnvParamI, GetOpts, ConstOpts),
    };
    // The list starts at slot 2, behind the destructor entries. Its 16 functions fill slots 2 to
    // 17, so FilterString must come out at 18.
    testsupport::expectSlots(slots, sizeof slots / sizeof slots[0], 2);
    EXPECT_EQ(18, testsupport::vtableSlot(&env_FilteredMultiParamC::FilterString));
}

TEST(EnvMonoParamTest, OneValue) {
    env_MonoParamC p(s("a"));
    // A full single value answers false and keeps what it holds; Add does not replace it.
    EXPECT_FALSE(p.Add(s("b"), 0));
    EXPECT_EQ("a", str(p.Get()));
    EXPECT_EQ(1, p.Count());
    EXPECT_TRUE(p.IsFirst() && p.IsLast());
    p.Remove();
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_EQ(0, p.Count());
    EXPECT_TRUE(p.Add(s("b"), 0));
    EXPECT_EQ("b", str(p.Get()));
    env_FunStrAppendC append(s("!"));
    // The functor gets the held string by reference, so the append changes it in place: "b"
    // becomes "b!".
    p.Apply(append);
    EXPECT_EQ("b!", str(p.Get()));
    env_FunStrCmpEqC eq(s("b!"));
    EXPECT_TRUE(p.Find(eq));
    // A copy takes the value only.
    env_FilteredMonoParamC named(opts("N", env_EnvOptsC::save_allowed), s("v"));
    env_MonoParamC copy(named);
    EXPECT_EQ("v", str(copy.Get()));
    EXPECT_EQ(0u, copy.GetOpts().Options());
    EXPECT_TRUE(copy.GetOpts().Name().isEmpty());
}

// The cursor can stand on a value or past the end, where Get answers an empty string. Last goes
// past the end, while Next stops on the last value, so the two do not end at the same place.
TEST(EnvMultiParamTest, CursorWalks) {
    env_MultiParamC p(0, 0);
    // In an empty list the one position is past the end, and it counts as first and last at once.
    EXPECT_TRUE(p.IsEmpty() && p.IsFirst() && p.IsLast());
    p.Prev();
    EXPECT_EQ("", str(p.Get()));
    for (const char* v : {"a", "b", "c"}) EXPECT_TRUE(p.Add(s(v), 0));
    EXPECT_EQ("", str(p.Get())) << "past the end after Add";
    EXPECT_TRUE(p.IsLast()) << "past the end counts as last";
    p.First();
    EXPECT_EQ("a", str(p.Get()));
    EXPECT_TRUE(p.IsFirst());
    p.Prev();
    EXPECT_EQ("a", str(p.Get())) << "stays on the first";
    p.Next();
    p.Next();
    EXPECT_EQ("c", str(p.Get()));
    p.Next();
    EXPECT_EQ("c", str(p.Get())) << "stays on the last";
    EXPECT_TRUE(p.IsLast());
    // Last puts the cursor behind "c", not on it, which is why Get is empty here and one Prev is
    // needed to read "c".
    p.Last();
    EXPECT_EQ("", str(p.Get()));
    p.Prev();
    EXPECT_EQ("c", str(p.Get())) << "Prev past the end moves onto the last";
    // The IsLast walk ends.
    p.First();
    Strings walked;
    // IsLast turns true on the last value before that value is taken: the loop collects a and b,
    // and the push behind it adds c. On an empty list the loop would not run and the push would
    // still add one empty string.
    while (!p.IsLast()) {
        walked.push_back(str(p.Get()));
        p.Next();
    }
    walked.push_back(str(p.Get()));
    EXPECT_EQ((Strings{"a", "b", "c"}), walked);
}

// Follows the cursor through changes. The test places it anew with First and Next after calls to
// values, so it does not rely on where a full read leaves it.
TEST(EnvMultiParamTest, SetRemoveAndFind) {
    env_MultiParamC p(0, 0);
    p.Set(s("x"));
    EXPECT_EQ((Strings{"x"}), values(p)) << "Set past the end appends";
    p.Add(s("y"), 0);
    p.Add(s("z"), 0);
    p.First();
    p.Next();
    p.Set(s("Y"));
    EXPECT_EQ((Strings{"x", "Y", "z"}), values(p));
    p.First();
    p.Next();
    // Remove steps back to the value before the removed one, if there is one: without Y the cursor
    // is on x. With x gone nothing stands before it, so it lands on z.
    p.Remove();
    EXPECT_EQ("x", str(p.Get())) << "removing the second leaves the cursor on the first";
    EXPECT_EQ((Strings{"x", "z"}), values(p));
    p.First();
    p.Remove();
    EXPECT_EQ("z", str(p.Get())) << "removing the first moves to the new first";
    p.Remove();
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_EQ("", str(p.Get()));
    p.Remove();  // past the end: nothing

    for (const char* v : {"a", "b", "a"}) p.Add(s(v), 0);
    env_FunStrCmpEqC eqA(s("a"));
    p.First();
    p.Next();
    // Find tests the value under the cursor first and then goes forward. It starts on b and stops
    // on the second a; the Prev that follows reaches b, whereas from the first a it would have
    // stayed on a.
    EXPECT_TRUE(p.Find(eqA));
    p.Prev();
    EXPECT_EQ("b", str(p.Get())) << "found the second a, from the cursor on";
    p.First();
    EXPECT_TRUE(p.Find(eqA));
    EXPECT_TRUE(p.IsFirst());
    // A walk over several matches therefore needs a Next between two calls of Find, or it stays on
    // the same match.
    EXPECT_TRUE(p.Find(eqA)) << "again without Next: the same element";
    EXPECT_TRUE(p.IsFirst());
    env_FunStrCmpEqC eqQ(s("q"));
    p.First();
    EXPECT_FALSE(p.Find(eqQ));
    EXPECT_EQ("", str(p.Get())) << "a failed Find ends past the end";

    env_FunStrAppendC append(s("+"));
    p.Last();
    // Apply visits the whole list wherever the cursor stands, here past the end, and then puts the
    // cursor on the first value.
    p.Apply(append);
    EXPECT_EQ("a+", str(p.Get())) << "Apply leaves the cursor on the first";
    EXPECT_EQ((Strings{"a+", "b+", "a+"}), values(p));
}

TEST(EnvFilteredListTest, FiltersAsTable) {
    // taken[i] is the answer expected from Add for added[i], and result holds the accepted values
    // in order. In the first row the second a is refused as a duplicate, but A is taken, because
    // the comparison minds the case.
    struct CaseT {
        unsigned long bits;
        Strings added;
        std::vector<bool> taken;
        Strings result;
    } const cases[] = {
        {c_uUnique, {"a", "b", "a", "A"}, {true, true, false, true}, {"a", "b", "A"}},
        {env_EnvOptsC::values_multi, {"a", "a", ""}, {true, true, false}, {"a", "a"}},
        {c_uEmptyOk, {"", "a", ""}, {true, true, true}, {"", "a", ""}},
        {c_uUnique | env_EnvOptsC::allow_empty, {"", ""}, {true, false}, {""}},
    };
    for (const CaseT& c : cases) {
        env_FilteredMultiParamC p(opts("L", c.bits));
        for (size_t i = 0; i < c.added.size(); ++i) {
            EXPECT_EQ(c.taken[i], static_cast<bool>(p.Add(s(c.added[i]), 0)))
                << "bits " << c.bits << " value " << i;
        }
        EXPECT_EQ(c.result, values(p)) << "bits " << c.bits;
    }
}

// Set has to keep the list unique too, so it can replace, remove or do nothing, depending on where
// the new value is already held.
TEST(EnvFilteredListTest, SetRules) {
    env_FilteredMultiParamC p(opts("L", c_uUnique));
    p.Set(s(""));
    EXPECT_TRUE(p.IsEmpty()) << "the empty value is ignored";
    p.Set(s("a"));
    p.Add(s("x"), 0);
    p.Add(s("b"), 0);
    p.First();
    p.Next();
    p.Next();
    // The cursor is on b, the third value. Writing x there would give a, x, x, so b is removed and
    // a, x remain.
    p.Set(s("x"));  // x is held elsewhere: the element at the cursor goes
    EXPECT_EQ((Strings{"a", "x"}), values(p));
    p.First();
    p.Set(s("a"));  // already there: nothing
    p.Set(s("c"));
    EXPECT_EQ((Strings{"c", "x"}), values(p));
}

// The handle starts with a single value, which may be empty. Setting values_multi alone converts
// nothing; the next Add builds the list and carries the old value over past the list's own filter,
// which would refuse an empty string.
TEST(EnvParamRefTest, UpgradeKeepsAnEmptyFirstValue) {
    env_ParamRefC ref(opts("V"));
    EXPECT_EQ(1, ref.Add(s(""), 0));
    ref.GetOpts().Set(env_EnvOptsC::values_multi, 1);
    EXPECT_TRUE(ref.Add(s("a"), 0));
    EXPECT_EQ(2, ref.Count());
    EXPECT_EQ((Strings{"", "a"}), values(ref));
    EXPECT_FALSE(ref.Add(s(""), 0)) << "the list's filters apply after the upgrade";
    EXPECT_EQ(env_EnvOptsC::values_multi, ref.GetOpts().Options());
}

TEST(EnvParamRefTest, ConstructorsPickTheirDelegates) {
    env_ParamRefC empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(0u, empty.GetOpts().Options());
    env_ParamRefC single(s("v"));
    EXPECT_EQ("v", str(single.Get()));
    EXPECT_FALSE(single.Add(s("w"), 0));
    // The list options make this handle accept a second value, which the handle built from a plain
    // string refuses.
    env_ParamRefC list(opts("L", c_uUnique));
    EXPECT_TRUE(list.Add(s("a"), 0));
    EXPECT_TRUE(list.Add(s("b"), 0));
    env_FilteredMultiParamC l2(opts("L2", env_EnvOptsC::values_multi));
    l2.Add(s("q"), 0);
    env_ParamRefC fromList(l2);
    EXPECT_TRUE(fromList.Add(s("q"), 0)) << "not unique";
    EXPECT_EQ((Strings{"q", "q"}), values(fromList));
    // The temporary is gone after this line, so the handle needs a value of its own for the Get
    // below.
    env_ParamRefC fromMono(env_FilteredMonoParamC(opts("M"), s("m")));
    EXPECT_EQ("m", str(fromMono.Get()));
}

TEST(EnvParamRefTest, CopiesAreIndependent) {
    env_ParamRefC list(opts("L", c_uUnique));
    for (const char* v : {"a", "b", "c"}) list.Add(s(v), 0);
    // Starting from the first value shows that copying walks the source with the source's own
    // cursor: it moves from a to c. Code that copies a list in the middle of a walk must place the
    // cursor again.
    list.First();
    env_ParamRefC copy(list);
    EXPECT_EQ("c", str(list.Get())) << "the source's cursor is left on its last value";
    EXPECT_EQ((Strings{"a", "b", "c"}), values(copy));
    EXPECT_TRUE(copy.GetOpts().IsSet(c_uUnique));
    copy.First();
    copy.Set(s("z"));
    copy.Add(s("d"), 0);
    EXPECT_EQ((Strings{"a", "b", "c"}), values(list));
    EXPECT_EQ((Strings{"z", "b", "c", "d"}), values(copy));

    env_ParamRefC single(opts("S", env_EnvOptsC::save_allowed));
    single.Set(s("x"));
    env_ParamRefC singleCopy(single);
    singleCopy.Set(s("y"));
    EXPECT_EQ("x", str(single.Get()));
    // A copied handle keeps its options, unlike the env_MonoParamC copy in OneValue, which drops
    // them.
    EXPECT_EQ(env_EnvOptsC::save_allowed, singleCopy.GetOpts().Options());
}

// A single value whose options gained values_multi before its next Add is
// still one value: its copy is one too, and upgrades at its own next Add.
TEST(EnvParamRefTest, CopyBeforeThePendingUpgrade) {
    env_ParamRefC single(opts("S"));
    single.Set(s("old"));
    single.GetOpts().Set(env_EnvOptsC::values_multi, 1);
    env_ParamRefC copy(single);
    EXPECT_EQ("old", str(copy.Get()));
    EXPECT_TRUE(copy.Add(s("new"), 0));
    EXPECT_EQ((Strings{"old", "new"}), values(copy));
    // The upgrade took place in the copy alone; the source still waits for its own next Add.
    EXPECT_EQ((Strings{"old"}), values(single));
    env_ParamRefC copyOfList(copy);
    EXPECT_EQ((Strings{"old", "new"}), values(copyOfList));
}

// An evaluator that counts its calls.
class CountingEvalC : public env_FunctionI {
  public:
    int m_calls = 0;
    // Writes the result through the reference and answers 1. The counter lets a test tell when the
    // evaluator ran and how often.
    BooleanT Do(StringC& v) override {
        ++m_calls;
        v = s("computed");
        return 1;
    }
};

// The first read of a lazy value runs the evaluator once and stores the result in the three
// environments of the chain, clearing the lazy bit, so later reads find a plain value.
TEST(EnvLazyParamTest, ComputedOnceAlongTheChain) {
    envtest::ContextChainT chain(1);
    std::vector<env_EnvironmentI*> envs = chain.chain();
    ASSERT_EQ(3u, envs.size());
    const env_EnvOptsC lazy = opts("ComputerDN", env_EnvOptsC::lazy_evaluation);
    // An older value in another environment of the chain must be overwritten by the computed one,
    // not win over it.
    envs[2]->Get(opts("ComputerDN")).Set(s("stale"));
    SxlEnvParamI& p = envs[0]->Get(lazy);
    CountingEvalC eval;
    p.Apply(eval);
    EXPECT_EQ(0, eval.m_calls) << "Apply registers the evaluator";
    EXPECT_EQ("computed", str(p.Get()));
    EXPECT_EQ("computed", str(p.Get()));
    EXPECT_EQ(1, eval.m_calls);
    for (env_EnvironmentI* e : envs) {
        EXPECT_EQ("computed", envtest::value(*e, "computerdn"));
        EXPECT_FALSE(e->Get(lazy).GetOpts().IsSet(env_EnvOptsC::lazy_evaluation));
    }
}

// The upgrade to a list must run the waiting evaluator first; otherwise the list would hold
// "second" without the computed value in front of it.
TEST(EnvLazyParamTest, UpgradeReadsAPendingValue) {
    envtest::ContextChainT chain(0);
    env_EnvironmentI& env = SXContextC::Current().GetEnv();
    SxlEnvParamI& p = env.Get(opts("UserDN", env_EnvOptsC::lazy_evaluation));
    CountingEvalC eval;
    p.Apply(eval);
    p.GetOpts().Set(env_EnvOptsC::values_multi, 1);
    EXPECT_TRUE(p.Add(s("second"), 0));
    EXPECT_EQ(1, eval.m_calls);
    EXPECT_EQ((Strings{"computed", "second"}), values(p));
}

}  // namespace
