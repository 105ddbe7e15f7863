// AttributeContainerC: the attribute container of the context object.
#pragma once

#include "common/atclib/AttributeContainerI.h"
#include "common/containr/AtomicM.h"
#include "common/string/api/StringArrayArrayC.h"
#include "common/string/api/StringArrayC.h"

// Created with a count of 0: the creator's AddRef takes the first reference
// and the last Release deletes it. Not locked: one thread at a time.
// Slots after the interface's: the destructors, then the three protected
// operations.
class AttributeContainerC : public AttributeContainerI {
public:
    AttributeContainerC();
    virtual ~AttributeContainerC();

    JexResultT QueryInterface(const JEXGUID& iid, void** out) override;
    JexLongT AddRef() override;
    JexLongT Release() override;

    JexResultT ExistsAttribute(StringC name, BooleanT* exists) override;
    JexResultT GetNumAttributes(long* count) override;
    JexResultT GetAttributeName(long index, StringC* name) override;
    JexResultT DeleteAttribute(StringC name) override;
    JexResultT GetAttribute(StringC name, StringC* value) override;
    JexResultT SetAttribute(StringC name, StringC value) override;
    JexResultT GetAttribute(StringC name, const StringArrayC** values) override;
    JexResultT SetAttribute(StringC name, const StringArrayC* values) override;
    JexResultT Serialize(StringC* text) override;
    JexResultT Deserialize(StringC text) override;

protected:
    virtual JexResultT Serialize(StringC* text, UCS4T attrSep, UCS4T nameValSep, UCS4T valueSep);
    // Attributes read before a bad item stay; the ones after it are not read.
    virtual JexResultT Deserialize(StringC text, UCS4T attrSep, UCS4T nameValSep,
                                   UCS4T valueSep);
    // *items: a new array (the caller's) of the pieces of text between the
    // delimiters that an even number of "\" precede; pieces stay escaped.
    // escapePrefix is not used: the escape counted is always "\".
    virtual JexResultT splitIntoItems(StringC text, UCS4T delimiter, StringArrayC** items,
                                      UCS4T escapePrefix);

public:
    AtomicM<unsigned long> m_RefCount;
    StringArrayC m_names;
    StringArrayArrayC m_values;

private:
    AttributeContainerC(const AttributeContainerC&) = delete;
    AttributeContainerC& operator=(const AttributeContainerC&) = delete;

    void destroyAll();
    // The index of name, or the number of names when it is absent.
    size_t lookup(StringC name, BooleanT* found);
};
