// TrkInventoryEntityC: one element of an inventory document - a tag, ordered
// attributes, character data and an ordered list of child elements. It is a
// component (JexSXTInventoryEntityI) for providers, a bound node
// (TrkXmlParentI) for the XML writer and binder, and computes the MD5
// fingerprints that compare two inventories.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/cmnlib/MD5.h"
#include "common/containr/AtomicM.h"
#include "common/containr/ListDoubleC.h"
#include "common/containr/ListElemI.h"
#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringC.h"
#include "common/xmlbind/XmlAttributeC.h"
#include "common/xmlbind/XmlOutputStreamC.h"
#include "tracker/trklib/JexSXTInventoryEntityI.h"
#include "tracker/trklib/TrkXmlParentI.h"

class TrkArenaC;
class XmlOutputStreamI;

// Ownership: a parent owns one reference to each child in its list, and an
// element is in at most one list. References handed out are counted; the
// last Release destroys the element and, in turn, its children.
//
// Slot order after the fourteen of JexSXTInventoryEntityI: getTag, setAttr,
// addChild, addText, addEntityRef, saveTo, numChildren, getChild, GetEntity,
// the destructor, the StringC operations get_Item, Add, AttributeExists,
// CreateEntity, FindEntity, AddEntity, RemoveEntity, CalculateMD5 (text),
// CalculateMD5 (digest), then the list hooks next_p, prev_p, size, clear,
// setClosure.
class TrkInventoryEntityC : public JexSXTInventoryEntityI,
                            public TrkXmlParentI,
                            public ListDoubleC,
                            public ListElemI {
public:
    // The attributes in first-set order; names unique, compared exactly.
    // Names are kept once per arena. The attributes lie in one block of the
    // arena, back to back: each its name's index, its length and its
    // cleaned UTF-8 value bytes (the map holds one reference to the arena).
    // The map is one word: the block, which tells its arena, or the arena
    // while there is no block.
    class TrkAttributeMapC {
    public:
        // One attribute as a copy of its name and value.
        class AttrRefT {
        public:
            explicit AttrRefT(const StringC& name, const StringC& value) : m_Attr(name, value) {}
            const XmlAttributeC* operator->() const { return &m_Attr; }
            const XmlAttributeC& operator*() const { return m_Attr; }

        private:
            XmlAttributeC m_Attr;
        };

        explicit TrkAttributeMapC(TrkArenaC* arena);
        ~TrkAttributeMapC();
        TrkAttributeMapC(const TrkAttributeMapC&) = delete;
        TrkAttributeMapC& operator=(const TrkAttributeMapC&) = delete;

        BooleanT Exists(const StringC& name) const;
        // The value, or "" when absent.
        StringC Get(const StringC& name) const;
        // Replaces in place or appends; texts are stored cleaned. 0, or
        // 0xE0CC000A for a name that is not an XML name.
        ErrorT Set(const StringC& name, const StringC& value);
        // As Set, the value given as n bytes of valid UTF-8.
        ErrorT SetBytes(const StringC& name, const char* value, size_t n);
        // As SetBytes, the name given as n bytes of valid UTF-8.
        ErrorT SetBytes(const char* name, size_t nameBytes, const char* value, size_t n);
        // 0, or 0x80000001 when there is no such attribute.
        ErrorT Remove(const StringC& name);
        size_t GetSize() const;
        size_t size() const { return GetSize(); }
        // Past the end is a broken invariant ("" when the process goes on).
        StringC GetAttrName(size_t i) const;
        // The i-th attribute (i below the size).
        AttrRefT operator[](size_t i) const;
        // saveAttr for each attribute, up to the first failure (not passed on).
        ErrorT saveTo(XmlOutputStreamI* out) const;
        // The same through the writer's byte forms, without a string each.
        void saveBytesTo(XmlOutputStreamC::BytesT& out) const;
        // Each attribute as name, "=", value and a blank, in UTF-8.
        ErrorT CalculateMD5(MD5& digest) const;
        // Those bytes appended to out.
        void AppendDigestText(std::string& out) const;
        // Appends every attribute of other (whose names this map has none of).
        void Append(const TrkAttributeMapC& other);
        TrkArenaC* Arena() const;

    private:
        friend class TrkInventoryEntityC;
        // The block starts with the number of bytes after it in seven-bit
        // groups (low first, the top bit set on all but the last).
        //
        // One attribute as held after the count: its name's index (in the
        // arena's names), then its value's length times four plus its form,
        // each in seven-bit groups, then the value. The forms: the text as
        // it stands; 32 to 128 lower-case hexadecimal digits (a digest) as
        // the bytes they spell; a text with a slash as the index of its part
        // up to the last slash (kept once in the arena) and the rest; a
        // decimal number (a size) as its value in seven-bit groups.
        enum FormE : uint8_t { FORM_TEXT = 0, FORM_DIGITS = 1, FORM_PREFIXED = 2, FORM_DECIMAL = 3 };
        struct AttrT {
            uint32_t m_Name;
            uint32_t m_Bytes;  // held
            uint8_t m_Form;
            const char* m_Value;
            size_t m_At;   // the record's offset after the count
            size_t m_End;  // the offset after it
        };
        // The flags of the word. A large block (above the arena's pooled
        // size) has its arena's address ahead of it.
        static constexpr uintptr_t c_LargeBlock = 1;
        static constexpr uintptr_t c_NoBlock = 2;  // the word is the arena
        static constexpr uintptr_t c_InArena = 4;  // the element itself lies in the arena
        static constexpr uintptr_t c_Flags = 7;

        // The bytes after the block's count, and where they start.
        const char* body(size_t* used) const;
        // The i-th attribute into found, or false past the end.
        bool at(size_t i, AttrT* found) const;
        // The attribute of that name into found, or false.
        bool find(const StringC& name, AttrT* found) const;
        bool find(uint32_t name, AttrT* found) const;
        template <class F>
        void each(F f) const;
        StringC valueText(const AttrT& a) const;
        class TextT;
        class HeldT;
        // The block, or null.
        char* block() const {
            return (m_Word & c_NoBlock) != 0 ? nullptr : reinterpret_cast<char*>(m_Word & ~c_Flags);
        }
        // A block of used bytes after its count of arena (their start into
        // body, whether it is large into large), and giving one back.
        static char* newBlock(TrkArenaC* arena, size_t used, char** body, bool* large);
        static void freeBlock(TrkArenaC* arena, char* block, bool large);
        // Gives back the block in use, then takes this one (null: none).
        void replaceBlock(TrkArenaC* arena, char* block, bool large);
        // Replaces old (null: appends) by name = the n bytes held in that form.
        void put(uint32_t name, const AttrT* old, const char* value, size_t n, uint8_t form);
        // Appends the record and its n value bytes to the had bytes of the
        // block where it lies, when the arena can grow it there and its
        // count keeps its length; false (nothing changed) otherwise.
        bool appendInPlace(size_t had, const char* record, size_t recordBytes, const char* value,
                           size_t n);
        // The same with the value's text, held in the form that fits it.
        void store(uint32_t name, const AttrT* old, const char* text, size_t n);
        // SetBytes for a name known by its index.
        void setKnown(uint32_t name, const char* value, size_t n);
        // SetBytes of count names and values as NUL-terminated UTF-8
        // (atts[2 * i], atts[2 * i + 1]) in order, on a map without
        // attributes; a name that is not an XML name is left out.
        void setParsed(const char* const* atts, int count);
        bool inArena() const { return (m_Word & c_InArena) != 0; }

        uintptr_t m_Word;  // the block or the arena, with the flags
    };

    // The tag and the attributes given, set in order. The tag and the names
    // are expected to be XML names (the binder reads only those); callers
    // with texts of unknown origin go through CreateEntity.
    TrkInventoryEntityC(StringC type, const StringC* names = nullptr,
                        const StringC* values = nullptr, int count = 0);
    // The same with its texts kept in arena (a new one of its own when null).
    TrkInventoryEntityC(TrkArenaC* arena, StringC type, const StringC* names = nullptr,
                        const StringC* values = nullptr, int count = 0);
    // The same with the tag and count attributes as NUL-terminated valid
    // UTF-8 (atts[2 * i] the name, atts[2 * i + 1] the value), as the
    // parser hands them to the binder.
    TrkInventoryEntityC(TrkArenaC* arena, const char* tag, const char* const* atts, int count);

    // Elements made with new lie on the heap; with new (arena) in that arena,
    // which lives while one of them does.
    static void* operator new(size_t size);
    static void* operator new(size_t size, TrkArenaC* arena);
    static void operator delete(void* p, size_t size);
    static void operator delete(void* p, TrkArenaC* arena);

    // ---- JexSXTInventoryEntityI -----------------------------------------
    JexResultT QueryInterface(const JEXGUID& iid, void** out) override;
    JexLongT AddRef() override;
    JexLongT Release() override;
    JexResultT get_Item(JexStringT name, JexStringT* value) override;
    JexResultT get__NewEnum(IUnknown** e) override;
    JexResultT get_Count(JexLongT* count) override;
    JexResultT Add(JexStringT name, JexStringT value) override;
    JexResultT AttributeExists(JexStringT name, JexBooleanT* exists) override;
    JexResultT CreateEntity(JexStringT type, JexSXTInventoryEntityI** entity) override;
    JexResultT FindEntity(JexStringT type, JexSXTInventoryEntityI* after,
                          JexSXTInventoryEntityI** entity) override;
    JexResultT AddEntity(JexSXTInventoryEntityI* entity) override;
    JexResultT RemoveEntity(JexSXTInventoryEntityI* entity) override;
    JexResultT GetEntityCount(JexLongT* count) override;
    JexResultT GetType(JexStringT* type) override;

    // ---- Bound node ----------------------------------------------------
    StringC getTag() override;
    // As Add; a name that is not an XML name is refused (0xE0CC000A).
    ErrorT setAttr(StringC name, StringC value) override;
    // child is the node side of another element made here; it joins the
    // child list with the reference it carries.
    ErrorT addChild(XmlNodeI* child) override;
    // Appends the text to m_CData unless it is white space only.
    ErrorT addText(StringC text) override;
    ErrorT addEntityRef(StringC name) override;
    // Attributes, character data, then each child through out->saveObject.
    ErrorT saveTo(XmlOutputStreamI* out) override;
    size_t numChildren() override;
    XmlNodeI* getChild(size_t index) override;
    ErrorT GetEntity(TrkInventoryEntityC** entity) override;

    ~TrkInventoryEntityC() override;

    // ---- Class operations ----------------------------------------------
    // value receives the value or ""; always 0 with a value pointer.
    virtual ErrorT get_Item(StringC name, StringC* value);
    virtual ErrorT Add(StringC name, StringC value);
    virtual ErrorT AttributeExists(StringC name, BooleanT* exists);
    // A tag that is not an XML name is refused (0xE0CC000A).
    virtual ErrorT CreateEntity(StringC type, TrkInventoryEntityC** entity);
    virtual ErrorT FindEntity(StringC type, TrkInventoryEntityC* after,
                              TrkInventoryEntityC** entity);
    // Inserts directly after the child `after` (appends when null) and
    // takes one reference. Refused (0x80000006): an element already in a
    // list, this element or one of its ancestors, one not made here, or an
    // `after` that is not a child of this element.
    virtual ErrorT AddEntity(TrkInventoryEntityC* entity, TrkInventoryEntityC* after);
    // Takes the element out of this list (if it is a child) and releases
    // one reference.
    virtual ErrorT RemoveEntity(TrkInventoryEntityC* entity);
    // 32 lower-case hexadecimal digits of the flat (recurse false) or deep
    // fingerprint.
    virtual ErrorT CalculateMD5(StringC* digest, bool recurse);
    // Feeds "<", the tag and a blank, then each attribute as name=value and
    // a blank; with recurse every descendant after it, in pre-order.
    virtual ErrorT CalculateMD5(MD5& digest, bool recurse);

    // ---- List hooks ------------------------------------------------------
    ListElemI** next_p() override { return &list_next; }
    ListElemI** prev_p() override { return &list_prev; }
    size_t size() const override { return ListDoubleC::size(); }
    // Empties the child list without releasing anything.
    void clear() override { ListDoubleC::clear(); }
    void* setClosure(void* closure, ListElemI* element) override {
        return ListDoubleC::setClosure(closure, element);
    }

    // ---- Non-virtual -----------------------------------------------------
    // RemoveEntity for a child the caller knows to be in this list, without
    // the walk that finds an element's list: for moving many children.
    void UnlinkChild(TrkInventoryEntityC* child);
    // A Property child with Name and Value; empty name: 0x80000001.
    ErrorT AddProperty(StringC name, StringC value);
    // As above, Evidence only when not empty; an empty value only when
    // allowed (else 0x80000001).
    ErrorT AddProperty(StringC name, StringC value, StringC evidence, BooleanT allowEmptyValue);
    // Deletes the attribute if present; 0.
    ErrorT Remove(StringC name);
    // The first child after `after` of that tag whose attr equals value (an
    // empty value matches any child of the tag).
    ErrorT FindEntity(StringC type, StringC attr, StringC value, TrkInventoryEntityC* after,
                      TrkInventoryEntityC** entity);
    // Moves the children of tag type from source here, dropping those whose
    // keyAttr this element already has; 0.
    ErrorT ExtractEntities(StringC type, StringC keyAttr, TrkInventoryEntityC* source);
    // Same tag, attributes and (cloned) children; no character data. One
    // reference for the caller.
    TrkInventoryEntityC* Clone();

    // Whether p is an element made by this class (or the document) and not
    // yet destroyed; the check of elements passed in through the interface.
    static bool IsMadeHere(const void* p);
    // The element behind an interface pointer, or null when it is not one.
    static TrkInventoryEntityC* FromInterface(JexSXTInventoryEntityI* p);
    // The element behind a bound node, or null when it is not one.
    static TrkInventoryEntityC* FromNode(XmlNodeI* node);

    AtomicM<unsigned long> m_RefCount;
    StringC m_CData;
    StringC m_Type;
    TrkAttributeMapC m_Attributes;
    ListElemI* list_next;
    ListElemI* list_prev;

protected:
    // arena is taken over (adopt) or gets a reference of its own.
    TrkInventoryEntityC(TrkArenaC* arena, bool adopt, const StringC& type, const StringC* names,
                        const StringC* values, int count);
    TrkInventoryEntityC(TrkArenaC* arena, bool adopt, const char* tag, const char* const* atts,
                        int count);

    // The parent element (the closure of its list), or null.
    TrkInventoryEntityC* parentEntity();
    // Whether entity is this element or one of its ancestors.
    bool isSelfOrAncestor(TrkInventoryEntityC* entity);
    // IsMadeHere, looking first at the chunk of this element's arena that
    // new elements come from.
    bool madeHere(const void* p) const;
    // Whether p, a block of arena, is an element made there and not yet
    // given back.
    static bool isElementIn(const void* p, const TrkArenaC* arena);
    // Moves every child of this element onto pending, in reverse order
    // (the list's reference goes with it).
    template <class StackT>
    void takeChildren(StackT& pending);
    // saveTo on a writer whose slots are its own: the content of this
    // element and the whole of each descendant saved by this class, through
    // the writer's byte forms, without recursion.
    void savePlain(XmlOutputStreamC& out);

private:
    // The document reading itself back keeps both fingerprints of each
    // top-level element.
    friend class TrkInventoryC;

    // The part of construction after the members: the arena's reference
    // (adopt), and whether the element lies in the arena.
    void placed(TrkArenaC* arena, bool adopt);
    // The last part: an element on the heap joins the live ones.
    void enlist();

    // What the digest takes of this element alone: "<", the tag, a blank
    // and the attributes, in UTF-8.
    void appendDigestText(std::string& out) const;
    // What CalculateMD5 feeds, in the thread's buffer; own: the length of
    // this element's own part, which starts it.
    const std::string& digestText(bool recurse, size_t* own);
    // CalculateMD5 (text) of both kinds from one gathering, each as 32 digits
    // and a zero: the flat text is the start of the deep one.
    void fingerprints(char* flat, char* deep);
    TrkInventoryEntityC(const TrkInventoryEntityC&) = delete;
    TrkInventoryEntityC& operator=(const TrkInventoryEntityC&) = delete;
};
