// Small helpers shared by the nodes: owned text copies, the getters' answer,
// names compared ignoring ASCII case, the number and flag rules of the file
// format and the walk over an element's attributes.
#pragma once

#include <initializer_list>

#include "common/string/api/BasicTypes.h"

class Element;

// The address of a class id, as its value.
unsigned long osd_AddressOf(const unsigned long* p_pnId);

// Whole names equal ignoring ASCII case; null equals nothing.
bool osd_SameName(const char* p_sA, const char* p_sB);
// Frees the held copy and keeps a copy of p_sValue (null clears it).
void osd_SetText(char*& p_sField, const char* p_sValue);
void osd_FreeText(char*& p_sField);
// The getters' answer: the held text (null when absent) and whether it is held.
BooleanT osd_Held(const char* p_sField, const char*& p_sOut);
// Leading blanks, an optional sign, the digits up to the first other
// character (0 without digits). False when the number does not fit a long.
bool osd_ReadNumber(const char* p_sText, long& p_nOut);
// The size rule: the number, or -1 (absent) for a null text or one that does
// not fit.
long osd_ReadSize(const char* p_sText);
// True exactly for "true" in any case.
BooleanT osd_IsTrue(const char* p_sText);

// Copies each attribute named in the list (ignoring case) into its field.
struct osd_TextAttributeT {
    const char* m_sName;
    char** m_psField;
};
void osd_ReadTextAttributes(Element* p_poElement, std::initializer_list<osd_TextAttributeT> p_Fields);

// Calls p_fVisit(name, value) for each attribute of the element, in the
// order the tree gives them.
template <class VisitT>
void osd_ForEachAttribute(Element* p_poElement, VisitT p_fVisit);

#include "osdlib/osd_NodeSupport.inl"
