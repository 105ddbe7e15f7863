// The component context object: what a program hands to the components it
// drives (the tracker, the upload library) so that they reach the host's
// component registry, interaction manager, log manager, task context, a
// user dialog and the active callout package without linking against it,
// and a preference collection over the task context's environment and the
// object's own global attributes.
#pragma once

#include "common/comlib/JexStringC.h"
#include "common/containr/AtomicM.h"
#include "sxklib/JexSXContextI.h"
#include "sxllib/IDispatch.h"

class AttributeContainerI;

// {43115CBE-0C8F-4033-BE26-0F7E5211DCE1}: the task context's active callout
// package, handed out as the plain pointer the task context holds.
inline constexpr JEXGUID IID_JexSXLCalloutPackage = {
    0x43115CBE, 0x0C8F, 0x4033, {0xBE, 0x26, 0x0F, 0x7E, 0x52, 0x11, 0xDC, 0xE1}};

// Made with a count of 0; the last Release deletes it. Slots: the five of
// the interface, then the destructors.
class SxlContextC : public JexSXContextI, public IDispatch {
public:
    class PreferencesC;

    // "Jex.Sx.Launcher.Context".
    static const JexStringC s_ClassName;

    // Makes the global attribute container and holds one reference on it.
    SxlContextC();
    SxlContextC(const SxlContextC&) = delete;
    SxlContextC& operator=(const SxlContextC&) = delete;

    // IID_IUnknown and IID_JexSXContextI.
    JexResultT QueryInterface(const JEXGUID& p_Iid, void** p_ppOut) override;
    JexLongT AddRef() override;
    JexLongT Release() override;
    // *p_UnknownPP is null first, then: the registry's or the log manager's
    // own answer for their identifiers (a reference taken); the current
    // task context's interaction manager (borrowed; 0x80000001 when it has
    // none), the task context itself or its active callout package (both
    // borrowed); a new user dialog with one reference. Anything else
    // 0x80000003. A null p_UnknownPP is a broken invariant (0x80000006).
    JexResultT ObtainInterface(const JEXGUID& p_Iid, void** p_UnknownPP) override;
    // A new collection over this context's global attributes, with one
    // reference; 0x80000006 for a null p_Out.
    JexResultT get_Preferences(JexAttributeCollectionI** p_Out) override;
    // Gives the container back. Destroying a referenced object is a broken
    // invariant.
    virtual ~SxlContextC();

    AtomicM<unsigned long> m_RefCount;
    AttributeContainerI* m_pGlobal;
};
