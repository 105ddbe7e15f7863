// The nodes that carry one "VALUE" attribute and no children. Fields in
// order: the source element (construction only), the value, the (empty)
// children.
#pragma once

#include "osdlib/osd_NodeM.h"
#include "osdlib/osd_SingleValueI.h"

template <class InterfaceT, class ClassT>
class osd_SingleValueM : public osd_NodeM<InterfaceT, ClassT> {
public:
    ~osd_SingleValueM() override;

protected:
    // Reads "VALUE"; the element must be given.
    explicit osd_SingleValueM(Element* p_poElement);
    BooleanT Value(const char*& p_sOut) const;

private:
    friend class osd_NodeM<InterfaceT, ClassT>;

    Element* m_poElement;
    char* m_sValue;
    osd_BaseC* m_poBase;
};

// One class per kind: its getter and its class id.
#define OSD_SINGLE_VALUE_NODE(ClassT, InterfaceT, Getter)                               \
    class ClassT : public osd_SingleValueM<InterfaceT, ClassT> {                       \
    public:                                                                            \
        explicit ClassT(Element* p_poElement) : osd_SingleValueM(p_poElement) {}       \
        BooleanT Getter(const char*& p_sOut) const override { return Value(p_sOut); } \
        static unsigned long ClassId() { return m_nClassId; }                          \
        static unsigned long m_nClassId;                                               \
    }

OSD_SINGLE_VALUE_NODE(osd_OsVersionC, osd_OsVersionI, GetOsVersion);
OSD_SINGLE_VALUE_NODE(osd_LanguageC, osd_LanguageI, GetLanguage);
OSD_SINGLE_VALUE_NODE(osd_ProcessorC, osd_ProcessorI, GetProcessor);
OSD_SINGLE_VALUE_NODE(osd_ArchitectureC, osd_ArchitectureI, GetArchitecture);
OSD_SINGLE_VALUE_NODE(osd_LocaleC, osd_LocaleI, GetLocale);

#undef OSD_SINGLE_VALUE_NODE
