// The common model: the children container, the iterator, the class ids
// and the slot orders of every node interface.
#include <gtest/gtest.h>

#include <set>

#include "common/testsupport/SlotTable.h"
#include "osdlib/osd_BaseC.h"
#include "osdlib/osd_CalloutC.h"
#include "osdlib/osd_CodeBaseC.h"
#include "osdlib/osd_DependencyC.h"
#include "osdlib/osd_DocumentC.h"
#include "osdlib/osd_DocumentFactoryC.h"
#include "osdlib/osd_HardwareValueC.h"
#include "osdlib/osd_ImplementationC.h"
#include "osdlib/osd_OsC.h"
#include "osdlib/osd_PrerequisiteC.h"
#include "osdlib/osd_PropertyC.h"
#include "osdlib/osd_SingleValueNodes.h"
#include "osdlib/osd_SymbolC.h"
#include "osdlib/osd_UserDomainC.h"
#include "osdlib/tests/OsdTestSupport.h"

namespace {

// The Itanium C++ ABI gives a virtual destructor two table entries, 0 and 1, so the first method
// after it sits in slot 2.
const long c_afterDestructors = 2;
// osd_BaseI adds GetClassId, begin and end in slots 2, 3 and 4; a derived interface's own methods
// therefore start at 5.
const long c_firstGetter = 5;

TEST(Container, SlotsAndOwnership) {
    osd_BaseC* base = new osd_BaseC();
    EXPECT_EQ(base->GetNumChildren(), 0);
    EXPECT_EQ(base->begin(), base->end());
    // Gives the container slots 0 to 2; a slot that is not set reads as null, as slot 1 does
    // below.
    base->SetNumChildren(3);
    base->SetChild(0, new osd_BaseC());
    base->SetChild(2, new osd_BaseC());
    // The valid range ends at 2, so 3 and -1 are refused on writing and read as null.
    base->SetChild(3, nullptr);   // ignored
    base->SetChild(-1, nullptr);  // ignored
    EXPECT_NE(base->GetChild(0), nullptr);
    EXPECT_EQ(base->GetChild(1), nullptr);
    EXPECT_EQ(base->GetChild(3), nullptr);
    EXPECT_EQ(base->GetChild(-1), nullptr);
    delete base;  // the two children go with it (ASan checks)
}

TEST(Iterator, EveryIteratorPastTheEndIsTheEnd) {
    osd_BaseC base;
    base.SetNumChildren(2);
    base.SetChild(0, new osd_BaseC());
    base.SetChild(1, new osd_BaseC());
    osd_IteratorC it = base.begin();
    int visited = 0;
    for (; it != base.end(); ++it) ++visited;
    EXPECT_EQ(visited, 2);
    // Advancing at the end stays there; the node there is null.
    ++it;
    // Stepping at the end is allowed: the iterator still equals the end and yields null.
    EXPECT_EQ(it, base.end());
    EXPECT_EQ(*it, nullptr);
    // An iterator placed past the count equals the end, and the end equals it.
    EXPECT_EQ(osd_IteratorC(&base, 7), base.end());
    // Checked in both directions, since either operand may be the one past the count; place 7 in a
    // container of 2 counts as the end.
    EXPECT_EQ(base.end(), osd_IteratorC(&base, 7));
    EXPECT_NE(osd_IteratorC(&base, 1), base.end());
    // The postfix form answers the advanced iterator.
    osd_IteratorC first = base.begin();
    // first++ returns the iterator itself and not an old copy; *first++ would thus give child 1,
    // not child 0.
    osd_IteratorC& advanced = first++;
    EXPECT_EQ(&advanced, &first);
    EXPECT_EQ(*first, base.GetChild(1));
    // Without a container: equal to another without one at the same place,
    // never advancing, no node.
    osd_IteratorC none;
    ++none;
    EXPECT_EQ(none, osd_IteratorC());
    EXPECT_EQ(*none, nullptr);
    EXPECT_NE(none, base.begin());
    osd_BaseC other;
    // The ends of two containers differ, so a loop must compare with the end of the container it
    // walks.
    EXPECT_NE(other.end(), base.end());
}

TEST(ClassIds, DistinctAndTheSameForEnvironmentSymbols) {
    const std::set<unsigned long> ids = {
        osd_BaseC::ClassId(),         osd_DocumentC::ClassId(),     osd_ImplementationC::ClassId(),
        osd_DependencyC::ClassId(),   osd_CalloutC::ClassId(),      osd_PrerequisiteC::ClassId(),
        osd_HardwareValueC::ClassId(), osd_OsC::ClassId(),          osd_OsVersionC::ClassId(),
        osd_ProcessorC::ClassId(),    osd_LanguageC::ClassId(),     osd_ArchitectureC::ClassId(),
        osd_LocaleC::ClassId(),       osd_CodeBaseC::ClassId(),     osd_SymbolC::ClassId(),
        osd_UserDomainC::ClassId(),   osd_PropertyC::ClassId()};
    // A set drops duplicates, so 17 entries from 17 listed ids means no two classes share one.
    EXPECT_EQ(ids.size(), 17u);
    EXPECT_EQ(osd_DocumentC::ClassId(), reinterpret_cast<unsigned long>(&osd_DocumentC::m_nClassId));

    // One IMPLEMENTATION with an OS, a SYMBOL and a CALLOUT, in that order; the walk below relies
    // on children keeping file order.
    osdtest::ReadT read(osdtest::softpkg(
        "<IMPLEMENTATION><OS><ENVSYMBOL NAME=\"e\"/></OS><SYMBOL NAME=\"s\"/><CALLOUT/></IMPLEMENTATION>"));
    ASSERT_NE(read.get(), nullptr);
    osd_BaseI* implementation = *read.get()->begin();
    ASSERT_NE(implementation, nullptr);
    osd_IteratorC it = implementation->begin();
    osd_BaseI* os = *it;
    osd_BaseI* symbol = *++it;
    osd_BaseI* callout = *++it;
    ASSERT_TRUE(os != nullptr && symbol != nullptr && callout != nullptr);
    // The child of OS is an ENVSYMBOL; it must be the same class as a plain SYMBOL, so both report
    // one id.
    EXPECT_EQ((*os->begin())->GetClassId(), symbol->GetClassId());
    EXPECT_EQ(symbol->GetClassId(), osd_SymbolC::ClassId());
    // A callout answers its own id, not the dependency's, so code that looks for dependencies by
    // id does not match callouts.
    EXPECT_NE(callout->GetClassId(), osd_DependencyC::ClassId());
    EXPECT_EQ(callout->GetClassId(), osd_CalloutC::ClassId());
}

// Code compiled against an interface calls through table positions, so reordering or inserting a
// virtual method breaks callers that are not rebuilt; the slot tests pin the order.
TEST(SlotOrder, BaseAndDocument) {
    testsupport::expectSlots({SLOT(osd_BaseI, GetClassId), SLOT(osd_BaseI, begin), SLOT(osd_BaseI, end)},
                             c_afterDestructors);
    // Fifteen methods in a row, slots 5 to 19; a new one belongs at the end to leave the others in
    // place.
    testsupport::expectSlots(
        {SLOT(osd_DocumentI, GetAbstract), SLOT(osd_DocumentI, GetLicense), SLOT(osd_DocumentI, GetTitle),
         SLOT(osd_DocumentI, GetSplash), SLOT(osd_DocumentI, GetName), SLOT(osd_DocumentI, GetVersion),
         SLOT(osd_DocumentI, GetType), SLOT(osd_DocumentI, GetFormat), SLOT(osd_DocumentI, GetHref),
         SLOT(osd_DocumentI, IsSelfUpdate), SLOT(osd_DocumentI, IsSelfPatch), SLOT(osd_DocumentI, GetCatalogName),
         SLOT(osd_DocumentI, SaveToFile), SLOT(osd_DocumentI, SetRawDocument), SLOT(osd_DocumentI, SetCatalogName)},
        c_firstGetter);
    // The factory starts at 2, not 5, as the three node methods are not in its table; its four
    // methods take 2 to 5.
    testsupport::expectSlots(
        {SLOT(osd_DocumentFactoryI, CreateDocumentFromURL), SLOT(osd_DocumentFactoryI, CreateDocumentFromFile),
         SLOT(osd_DocumentFactoryI, DestroyDocument), SLOT(osd_DocumentFactoryI, GetError)},
        c_afterDestructors);
}

TEST(SlotOrder, ImplementationDependencyCalloutPrerequisite) {
    testsupport::expectSlots(
        {SLOT(osd_ImplementationI, GetDiskSize), SLOT(osd_ImplementationI, GetMemSize),
         SLOT(osd_ImplementationI, GetImplementationType), SLOT(osd_ImplementationI, GetVirtualMachine),
         SLOT(osd_ImplementationI, GetBanner), SLOT(osd_ImplementationI, GetBannerHyperlink),
         SLOT(osd_ImplementationI, GetMD5), SLOT(osd_ImplementationI, HasDependencyData)},
        c_firstGetter);
    // Eleven methods, slots 5 to 15; nothing but the destructor and the base node's methods comes
    // before GetAction.
    testsupport::expectSlots({SLOT(osd_CalloutI, GetAction), SLOT(osd_CalloutI, GetType),
                              SLOT(osd_CalloutI, GetPkgName), SLOT(osd_CalloutI, HasFilteringData),
                              SLOT(osd_CalloutI, ClassID), SLOT(osd_CalloutI, ClassName),
                              SLOT(osd_CalloutI, Mandatory), SLOT(osd_CalloutI, NumCodebases),
                              SLOT(osd_CalloutI, NthCodebase), SLOT(osd_CalloutI, AttrNames),
                              SLOT(osd_CalloutI, AttrValues)},
                             c_firstGetter);
    testsupport::expectSlots({SLOT(osd_PrerequisiteI, GetType), SLOT(osd_PrerequisiteI, GetSoftwareValues),
                              SLOT(osd_PrerequisiteI, GetHardwareValues)},
                             c_firstGetter);
    testsupport::expectSlots({SLOT(osd_HardwareValueI, GetValue), SLOT(osd_HardwareValueI, GetMatch)},
                             c_firstGetter);
}

TEST(SlotOrder, ValueNodes) {
    const testsupport::SlotT single[] = {
        SLOT(osd_OsI, GetOS),           SLOT(osd_OsVersionI, GetOsVersion), SLOT(osd_LanguageI, GetLanguage),
        SLOT(osd_ProcessorI, GetProcessor), SLOT(osd_ArchitectureI, GetArchitecture),
        SLOT(osd_LocaleI, GetLocale),   SLOT(osd_PropertyI, GetName)};
    // Each entry is from a different interface, so each is compared with slot 5 alone; expectSlots
    // would look for consecutive slots.
    for (const testsupport::SlotT& slot : single) {
        EXPECT_EQ(slot.m_slot, c_firstGetter) << slot.m_name;
    }
    testsupport::expectSlots(
        {SLOT(osd_CodeBaseI, GetFileName), SLOT(osd_CodeBaseI, GetHref), SLOT(osd_CodeBaseI, GetSize)},
        c_firstGetter);
    testsupport::expectSlots(
        {SLOT(osd_UserDomainI, Default), SLOT(osd_UserDomainI, Inherit), SLOT(osd_UserDomainI, UserSelect)},
        c_firstGetter);
    testsupport::expectSlots({SLOT(osd_SymbolI, GetName), SLOT(osd_SymbolI, GetValue), SLOT(osd_SymbolI, GetMode)},
                             c_firstGetter);
    // GetName was checked at 5 above; this adds that GetValue follows it at 6.
    testsupport::expectSlots({SLOT(osd_PropertyI, GetName), SLOT(osd_PropertyI, GetValue)}, c_firstGetter);
}

}  // namespace
