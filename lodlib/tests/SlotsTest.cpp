// The slot orders of the package cache's classes and interfaces.
#include <gtest/gtest.h>

#include "common/testsupport/SlotTable.h"
#include "lodlib/lod_MultiAppInfoStoreC.h"
#include "lodlib/lod_PackageTypeHandlerC.h"
#include "lodlib/lod_PkgCacheC.h"
#include "lodlib/lod_PkgXmlDocC.h"
#include "lodlib/lod_XmlPkgC.h"

namespace {

// A caller built against these classes reaches a virtual method by its position in the table.
// Moving one or inserting one in between shifts those after it, so the list order here has to
// follow the declarations.
TEST(SlotsTest, TheMapClassesKeepTheirSlots) {
    testsupport::expectSlots({SLOT(lod_XmlPkgC, getTag), SLOT(lod_XmlPkgC, setAttr), SLOT(lod_XmlPkgC, addChild),
                              SLOT(lod_XmlPkgC, addText), SLOT(lod_XmlPkgC, addEntityRef), SLOT(lod_XmlPkgC, saveTo)},
                             2);
    // A member pointer to an overloaded method is ambiguous without a target type, and these
    // typedefs pick the overload meant. The long forms take the extra identifiers and hand the
    // result back through the last pointer.
    typedef ErrorT (lod_PackageTypeHandlerC::*NewDocT)(StringC, const StringC*, const StringC*, int, XmlDocumentI**);
    typedef ErrorT (lod_PackageTypeHandlerC::*NewNodeT)(XmlNodeI*, StringC, const StringC*, const StringC*, int,
                                                        XmlNodeI**);
    // The short forms are taken through the interface, since they are its own overloads and differ
    // from the handler's long ones only in their parameters.
    typedef ErrorT (XmlDocTypeHandlerI::*NewDoc2T)(StringC, XmlDocumentI**);
    typedef ErrorT (XmlDocTypeHandlerI::*NewNode3T)(XmlNodeI*, StringC, XmlNodeI**);
    // The order is interleaved: the short newDocument and newNode come before expandEntity, and
    // the long forms come last.
    testsupport::expectSlots({SLOT(lod_PackageTypeHandlerC, getPublicId),
                              SLOT_AS(XmlDocTypeHandlerI, newDocument, NewDoc2T),
                              SLOT_AS(XmlDocTypeHandlerI, newNode, NewNode3T),
                              SLOT(lod_PackageTypeHandlerC, expandEntity),
                              SLOT_AS(lod_PackageTypeHandlerC, newDocument, NewDocT),
                              SLOT_AS(lod_PackageTypeHandlerC, newNode, NewNodeT)},
                             2);
    // The document's primary table: XmlDocumentI's slots.
    testsupport::expectSlots({SLOT(lod_PkgXmlDocC, getNode), SLOT(lod_PkgXmlDocC, getPublicId),
                              SLOT(lod_PkgXmlDocC, getSystemId)},
                             2);
}

// In both tables the interface's methods come first and the methods named through the concrete
// class follow them directly.
TEST(SlotsTest, TheStoreAndCacheInterfacesKeepTheirSlots) {
    // RemovePackage takes either a document or a name. The two overloads hold separate slots,
    // document first.
    typedef BooleanT (lod_PkgCacheI::*RemoveDocT)(const osd_DocumentI*);
    typedef BooleanT (lod_PkgCacheI::*RemoveNameT)(const char*);
    // UpdatePackage is named through lod_PkgCacheC, so it must sit right behind Current, the last
    // interface slot listed. A new interface method would push it down.
    testsupport::expectSlots({SLOT(lod_PkgCacheI, AddPackage), SLOT(lod_PkgCacheI, InitializePackage),
                              SLOT(lod_PkgCacheI, FinalizePackage), SLOT_AS(lod_PkgCacheI, RemovePackage, RemoveDocT),
                              SLOT_AS(lod_PkgCacheI, RemovePackage, RemoveNameT), SLOT(lod_PkgCacheI, LockForIteration),
                              SLOT(lod_PkgCacheI, Unlock), SLOT(lod_PkgCacheI, First), SLOT(lod_PkgCacheI, Next),
                              SLOT(lod_PkgCacheI, IsDone), SLOT(lod_PkgCacheI, Current),
                              SLOT(lod_PkgCacheC, UpdatePackage)},
                             2);
    // RemovePackage and FindPackage are both overloaded here, but in opposite order: removal lists
    // the document form first, the search lists the name form first.
    typedef bool (lod_MultiAppInfoStoreI::*RemoveDocT2)(const osd_DocumentI&, const JexStringC&);
    typedef bool (lod_MultiAppInfoStoreI::*RemoveNameT2)(const JexStringC&, const JexStringC&);
    typedef bool (lod_MultiAppInfoStoreI::*FindNameT)(lod_CachedPackageC&, const JexStringC&, const JexStringC&);
    typedef bool (lod_MultiAppInfoStoreI::*FindDocT)(lod_CachedPackageC&, const osd_DocumentI&, const JexStringC&);
    // FindPackageByCatalog and UpdatePackage are named through the concrete class and close the
    // table after the interface's Current.
    testsupport::expectSlots(
        {SLOT(lod_MultiAppInfoStoreI, IncludeStore), SLOT(lod_MultiAppInfoStoreI, ExcludeStore),
         SLOT(lod_MultiAppInfoStoreI, IsThereAStoreNamed), SLOT(lod_MultiAppInfoStoreI, IsThereAStoreAt),
         SLOT(lod_MultiAppInfoStoreI, GetNameOfStoreAt), SLOT(lod_MultiAppInfoStoreI, GetLocationOfStoreNamed),
         SLOT(lod_MultiAppInfoStoreI, GetAllStoreNames), SLOT(lod_MultiAppInfoStoreI, AddPackage),
         SLOT_AS(lod_MultiAppInfoStoreI, RemovePackage, RemoveDocT2),
         SLOT_AS(lod_MultiAppInfoStoreI, RemovePackage, RemoveNameT2), SLOT(lod_MultiAppInfoStoreI, InitializePackage),
         SLOT(lod_MultiAppInfoStoreI, FinalizePackage), SLOT_AS(lod_MultiAppInfoStoreI, FindPackage, FindNameT),
         SLOT_AS(lod_MultiAppInfoStoreI, FindPackage, FindDocT), SLOT(lod_MultiAppInfoStoreI, LockForIteration),
         SLOT(lod_MultiAppInfoStoreI, Unlock), SLOT(lod_MultiAppInfoStoreI, First), SLOT(lod_MultiAppInfoStoreI, Next),
         SLOT(lod_MultiAppInfoStoreI, IsDone), SLOT(lod_MultiAppInfoStoreI, Current),
         SLOT(lod_MultiAppInfoStoreC, FindPackageByCatalog), SLOT(lod_MultiAppInfoStoreC, UpdatePackage)},
        2);
}

}  // namespace
