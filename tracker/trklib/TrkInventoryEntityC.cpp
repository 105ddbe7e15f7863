#include "tracker/trklib/TrkInventoryEntityC.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <typeinfo>
#include <unordered_set>

#include "common/cmnlib/assert.h"
#include "common/comlib/ComObjectSupport.h"
#include "common/comlib/ComServerCounterC.h"
#include "common/comlib/JexStringTC.h"
#include "common/error/api/ResultCodes.h"
#include "common/xmlbind/XmlBindCodes.h"
#include "common/xmlbind/XmlNameCheck.h"
#include "common/xmlbind/XmlOutputStreamI.h"
#include "common/xmlbind/XmlStdioOutputStreamC.h"
#include "common/xmlbind/XmlUtf8View.h"
#include "tracker/trklib/TrkArenaC.h"
#include "tracker/trklib/TrkCleanText.h"

namespace {

const char c_className[] = "TrkInventoryEntityC";

// The addresses of the live elements on the heap, so that a pointer handed
// in through the component interface is checked without reading the object.
// Each thread keeps the element it found last, known to be live while none
// has gone since.
class LiveSetC {
public:
    void insert(const void* p) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Live.insert(p);
    }
    void erase(const void* p) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Live.erase(p);
        m_Erased.fetch_add(1, std::memory_order_release);
    }
    bool contains(const void* p) {
        if (knownLive(p)) return true;
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Live.count(p) == 0) return false;
        t_Last = LastT{p, m_Erased.load(std::memory_order_relaxed)};
        return true;
    }
    // Whether p is this thread's last one and still live.
    bool knownLive(const void* p) const {
        return p != nullptr && p == t_Last.m_Element &&
               t_Last.m_Erased == m_Erased.load(std::memory_order_acquire);
    }

private:
    struct LastT {
        const void* m_Element;
        uint64_t m_Erased;  // the count when it was found
    };
    static thread_local LastT t_Last;

    std::mutex m_Mutex;
    std::unordered_set<const void*> m_Live;
    std::atomic<uint64_t> m_Erased{0};
};

thread_local LiveSetC::LastT LiveSetC::t_Last = {nullptr, 0};

LiveSetC& liveSet() {
    static LiveSetC* s_Live = new LiveSetC;  // never destroyed: elements may outlive exit
    return *s_Live;
}

StringC fromSys8(const char* p) { return StringC(p, StringC::CC_SYS8); }

JexStringT toSys8Copy(const StringC& s) { return JexStringTC(s, JexStringTC::OUT_PARAM).value(); }

// The tag and attribute names of Property children, one shared body each:
// an inventory holds hundreds of thousands of them.
enum PropertyTextE { PROPERTY_TAG = 0, PROPERTY_NAME = 1, PROPERTY_VALUE = 2, PROPERTY_EVIDENCE = 3 };

const StringC& propertyText(PropertyTextE which) {
    static const StringC* const s_Texts[] = {
        new StringC("Property", StringC::CC_ASCII), new StringC("Name", StringC::CC_ASCII),
        new StringC("Value", StringC::CC_ASCII), new StringC("Evidence", StringC::CC_ASCII)};
    return *s_Texts[which];
}

// The element being made in an arena by this thread, between its
// operator new and its constructor.
thread_local void* t_Placed = nullptr;

// The arena element being destroyed by this thread, between the end of its
// destructor and its operator delete.
struct FreeingT {
    const void* m_Block;
    TrkArenaC* m_Arena;
};
thread_local FreeingT t_Freeing = {nullptr, nullptr};

// The first word of an element made in an arena (its class's table), known
// once the first one is made; the check of addresses inside arenas.
std::atomic<const void*> s_ArenaVtable{nullptr};

// The tag as stored: the arena's copy of the name when it is one.
StringC tagText(TrkArenaC& arena, const StringC& type) {
    const uint32_t id = arena.intern(type);
    return id != TrkArenaC::c_NoName ? arena.name(id) : TrkCleanText(type);
}

// The same for a tag as the parser's bytes.
StringC tagText(TrkArenaC& arena, const char* tag) {
    const size_t n = std::strlen(tag);
    const uint32_t id = arena.intern(tag, n);
    return id != TrkArenaC::c_NoName ? arena.name(id)
                                     : TrkCleanText(StringC(tag, n, StringC::CC_VALID_UTF8));
}

bool tagMatches(const StringC& type, TrkInventoryEntityC* e) {
    return type.isEmpty() || e->m_Type == type;
}

// The elements a destructor has still to release, last in first out: in
// place while they are few (an element's children usually are), on the
// heap beyond.
class PendingT {
public:
    bool empty() const { return m_Count == 0; }
    void push_back(TrkInventoryEntityC* e) {
        if (m_Count < c_InPlace) {
            m_Few[m_Count++] = e;
            return;
        }
        m_More.push_back(e);
        ++m_Count;
    }
    TrkInventoryEntityC* pop() {
        --m_Count;
        if (m_More.empty()) return m_Few[m_Count];
        TrkInventoryEntityC* e = m_More.back();
        m_More.pop_back();
        return e;
    }

private:
    static constexpr size_t c_InPlace = 16;
    TrkInventoryEntityC* m_Few[c_InPlace];
    size_t m_Count = 0;  // held in all; m_More holds those beyond c_InPlace
    std::vector<TrkInventoryEntityC*> m_More;
};


// The digest's 32 lower-case hexadecimal digits, after its Final.
StringC finishedHex(MD5& md5) {
    md5.Final();
    char hex[33];
    md5.Hex(hex);
    return StringC(hex, StringC::CC_ASCII);
}

}  // namespace

TrkInventoryEntityC::TrkInventoryEntityC(StringC type, const StringC* names, const StringC* values,
                                         int count)
    : TrkInventoryEntityC(nullptr, type, names, values, count) {}

TrkInventoryEntityC::TrkInventoryEntityC(TrkArenaC* arena, StringC type, const StringC* names,
                                         const StringC* values, int count)
    : TrkInventoryEntityC(arena != nullptr ? arena : TrkArenaC::Create(true), arena == nullptr, type,
                          names, values, count) {}

TrkInventoryEntityC::TrkInventoryEntityC(TrkArenaC* arena, const char* tag, const char* const* atts,
                                         int count)
    : TrkInventoryEntityC(arena != nullptr ? arena : TrkArenaC::Create(true), arena == nullptr, tag,
                          atts, count) {}

TrkInventoryEntityC::TrkInventoryEntityC(TrkArenaC* arena, bool adopt, const StringC& type,
                                         const StringC* names, const StringC* values, int count)
    : ListDoubleC(nullptr),
      m_RefCount(0),
      m_Type(tagText(*arena, type)),
      m_Attributes(arena),
      list_next(nullptr),
      list_prev(nullptr) {
    placed(arena, adopt);
    for (int i = 0; i < count; ++i) {
        setAttr(names[i], values[i]);
    }
    enlist();
}

TrkInventoryEntityC::TrkInventoryEntityC(TrkArenaC* arena, bool adopt, const char* tag,
                                         const char* const* atts, int count)
    : ListDoubleC(nullptr),
      m_RefCount(0),
      m_Type(tagText(*arena, tag)),
      m_Attributes(arena),
      list_next(nullptr),
      list_prev(nullptr) {
    placed(arena, adopt);
    m_Attributes.setParsed(atts, count);
    enlist();
}

void TrkInventoryEntityC::placed(TrkArenaC* arena, bool adopt) {
    if (adopt) arena->Release();  // the map holds its own reference
    if (t_Placed == this) {
        m_Attributes.m_Word |= TrkAttributeMapC::c_InArena;
        const void* vtable = *reinterpret_cast<void* const*>(static_cast<JexSXTInventoryEntityI*>(this));
        s_ArenaVtable.store(vtable, std::memory_order_relaxed);
    }
    t_Placed = nullptr;
}

void TrkInventoryEntityC::enlist() {
    if (!m_Attributes.inArena()) liveSet().insert(static_cast<JexSXTInventoryEntityI*>(this));
}

TrkInventoryEntityC::~TrkInventoryEntityC() {
    if (!m_Attributes.inArena()) liveSet().erase(static_cast<JexSXTInventoryEntityI*>(this));
    // Deleted from outside while still referenced (the binder deletes the
    // nodes it cannot hand on): those references leave the live count too.
    for (unsigned long n = m_RefCount; n > 0; --n) {
        ComServerCounterC::Decrement();
    }
    TrkInventoryEntityC* parent = parentEntity();
    if (parent != nullptr) parent->ListDoubleC::remove(this);
    // Iterative, so that a deep tree cannot exhaust the stack.
    PendingT pending;
    takeChildren(pending);
    while (!pending.empty()) {
        TrkInventoryEntityC* child = pending.pop();
        if (child->m_RefCount == 1) child->takeChildren(pending);
        child->Release();
    }
    // Last: no other element is destroyed before this one's operator delete.
    if (m_Attributes.inArena()) t_Freeing = FreeingT{this, m_Attributes.Arena()};
}

// An element knows its arena through its attribute map. Its block is given
// back after its members are gone, so the destructor leaves the arena and
// the block's address for the operator delete that follows it on this
// thread; anything else given to that operator delete is a heap block.
void* TrkInventoryEntityC::operator new(size_t size) { return ::operator new(size); }

void* TrkInventoryEntityC::operator new(size_t size, TrkArenaC* arena) {
    void* block = arena->allocate(size);
    arena->AddRef();
    t_Placed = block;
    return block;
}

void TrkInventoryEntityC::operator delete(void* p, size_t size) {
    if (p == nullptr) return;
    const FreeingT freeing = t_Freeing;
    t_Freeing = FreeingT{nullptr, nullptr};
    if (freeing.m_Block != p) {
        ::operator delete(p);
        return;
    }
    freeing.m_Arena->release(p, size);
    freeing.m_Arena->Release();
}

void TrkInventoryEntityC::operator delete(void* p, TrkArenaC* arena) {
    t_Placed = nullptr;
    arena->release(p, sizeof(TrkInventoryEntityC));
    arena->Release();
}

template <class StackT>
void TrkInventoryEntityC::takeChildren(StackT& pending) {
    for (ListElemI* e = Head(); e != nullptr; e = Head()) {
        ListDoubleC::remove(e);
        pending.push_back(static_cast<TrkInventoryEntityC*>(e));
    }
}

bool TrkInventoryEntityC::IsMadeHere(const void* p) {
    if (p == nullptr || reinterpret_cast<uintptr_t>(p) % sizeof(void*) != 0) return false;
    // A live heap block lies in no arena's chunk.
    if (liveSet().knownLive(p)) return true;
    const TrkArenaC* arena = TrkArenaC::Owning(p, sizeof(TrkInventoryEntityC));
    if (arena == nullptr) return liveSet().contains(p);
    return isElementIn(p, arena);
}

bool TrkInventoryEntityC::madeHere(const void* p) const {
    const TrkArenaC* arena = m_Attributes.Arena();
    if (p == nullptr || reinterpret_cast<uintptr_t>(p) % sizeof(void*) != 0 ||
        !arena->InCurrentChunk(p, sizeof(TrkInventoryEntityC))) {
        return IsMadeHere(p);
    }
    return isElementIn(p, arena);
}

bool TrkInventoryEntityC::isElementIn(const void* p, const TrkArenaC* arena) {
    // A live block of the arena: read as an element, it must be one made
    // there (a given-back block's first word is the free list's link).
    if (TrkArenaC::IsPoisoned(p, sizeof(TrkInventoryEntityC))) return false;
    const void* vtable = s_ArenaVtable.load(std::memory_order_relaxed);
    if (vtable == nullptr || *static_cast<const void* const*>(p) != vtable) return false;
    const TrkInventoryEntityC* e = static_cast<const TrkInventoryEntityC*>(static_cast<const JexSXTInventoryEntityI*>(p));
    return e->m_Attributes.inArena() && e->m_Attributes.Arena() == arena;
}

TrkInventoryEntityC* TrkInventoryEntityC::FromInterface(JexSXTInventoryEntityI* p) {
    return IsMadeHere(p) ? static_cast<TrkInventoryEntityC*>(p) : nullptr;
}

TrkInventoryEntityC* TrkInventoryEntityC::FromNode(XmlNodeI* node) {
    if (node == nullptr) return nullptr;
    // Address arithmetic only; the object is not touched before the check.
    TrkInventoryEntityC* e = static_cast<TrkInventoryEntityC*>(static_cast<TrkXmlParentI*>(node));
    return IsMadeHere(static_cast<JexSXTInventoryEntityI*>(e)) ? e : nullptr;
}

TrkInventoryEntityC* TrkInventoryEntityC::parentEntity() {
    void* closure = ListElemI::getClosure();
    if (closure == nullptr) return nullptr;
    return static_cast<TrkInventoryEntityC*>(static_cast<ListSingleUncountedC*>(closure));
}

bool TrkInventoryEntityC::isSelfOrAncestor(TrkInventoryEntityC* entity) {
    if (entity == this) return true;
    // Only an element with children can be an ancestor.
    if (entity->size() == 0) return false;
    for (TrkInventoryEntityC* p = parentEntity(); p != nullptr; p = p->parentEntity()) {
        if (p == entity) return true;
    }
    return false;
}

// ---- Component interface -------------------------------------------------

JexResultT TrkInventoryEntityC::QueryInterface(const JEXGUID& iid, void** out) {
    JexSXTInventoryEntityI* self = this;
    const ComInterfaceT table[] = {{&IID_IUnknown, self}, {&IID_JexSXTInventoryEntity, self}};
    return ComQueryInterface(c_className, iid, out, table, 2);
}

JexLongT TrkInventoryEntityC::AddRef() { return ComAddRef(m_RefCount, c_className, COM_REF_OBJECT); }

JexLongT TrkInventoryEntityC::Release() {
    bool last = false;
    const JexLongT count = ComReleaseRef(m_RefCount, c_className, COM_REF_OBJECT, &last);
    if (last) delete this;
    return count;
}

JexResultT TrkInventoryEntityC::get_Item(JexStringT name, JexStringT* value) {
    if (name == nullptr || value == nullptr) {
        CMN_ASSERT_MSG(false, "p_Name && p_Value");
        return toJexResult(c_errBadArgument);
    }
    *value = toSys8Copy(m_Attributes.Get(fromSys8(name)));
    return 0;
}

JexResultT TrkInventoryEntityC::get__NewEnum(IUnknown** e) {
    if (e == nullptr) {
        CMN_ASSERT_MSG(false, "enum_pp");
        return toJexResult(c_errBadArgument);
    }
    CMN_ASSERT_MSG(false, "TrkInventoryContainerC::get__NewEnum not implemented");
    *e = nullptr;
    return toJexResult(c_errUnsupported);
}

JexResultT TrkInventoryEntityC::get_Count(JexLongT* count) {
    if (count == nullptr) {
        CMN_ASSERT_MSG(false, "count_p");
        return toJexResult(c_errBadArgument);
    }
    *count = m_Attributes.GetSize();
    return 0;
}

JexResultT TrkInventoryEntityC::Add(JexStringT name, JexStringT value) {
    if (name == nullptr || value == nullptr) {
        CMN_ASSERT_MSG(false, "p_Name && p_Value");
        return toJexResult(c_errBadArgument);
    }
    return toJexResult(static_cast<U32BitT>(Add(fromSys8(name), fromSys8(value))));
}

JexResultT TrkInventoryEntityC::AttributeExists(JexStringT name, JexBooleanT* exists) {
    if (name == nullptr) {
        CMN_ASSERT_MSG(false, "p_Name");
        return toJexResult(c_errBadArgument);
    }
    if (exists == nullptr) {
        CMN_ASSERT_MSG(false, "p_Exists");
        return toJexResult(c_errBadArgument);
    }
    *exists = m_Attributes.Exists(fromSys8(name));
    return 0;
}

JexResultT TrkInventoryEntityC::CreateEntity(JexStringT type, JexSXTInventoryEntityI** entity) {
    if (type == nullptr) {
        CMN_ASSERT_MSG(false, "p_Type");
        return toJexResult(c_errBadArgument);
    }
    if (entity == nullptr) {
        CMN_ASSERT_MSG(false, "p_Entity");
        return toJexResult(c_errBadArgument);
    }
    TrkInventoryEntityC* made = nullptr;
    const ErrorT err = CreateEntity(fromSys8(type), &made);
    *entity = made;
    return toJexResult(static_cast<U32BitT>(err));
}

JexResultT TrkInventoryEntityC::FindEntity(JexStringT type, JexSXTInventoryEntityI* after,
                                           JexSXTInventoryEntityI** entity) {
    if (type == nullptr) {
        CMN_ASSERT_MSG(false, "p_Type");
        return toJexResult(c_errBadArgument);
    }
    if (entity == nullptr) {
        CMN_ASSERT_MSG(false, "p_Entity");
        return toJexResult(c_errBadArgument);
    }
    TrkInventoryEntityC* from = FromInterface(after);
    if (after != nullptr && from == nullptr) {
        *entity = nullptr;
        return toJexResult(c_errBadArgument);
    }
    TrkInventoryEntityC* found = nullptr;
    const ErrorT err = FindEntity(fromSys8(type), from, &found);
    *entity = found;
    return toJexResult(static_cast<U32BitT>(err));
}

JexResultT TrkInventoryEntityC::AddEntity(JexSXTInventoryEntityI* entity) {
    TrkInventoryEntityC* e = FromInterface(entity);
    if (e == nullptr) {
        CMN_ASSERT_MSG(entity != nullptr, "p_Entity");
        return toJexResult(c_errBadArgument);
    }
    return toJexResult(static_cast<U32BitT>(AddEntity(e, nullptr)));
}

JexResultT TrkInventoryEntityC::RemoveEntity(JexSXTInventoryEntityI* entity) {
    TrkInventoryEntityC* e = FromInterface(entity);
    if (e == nullptr) {
        CMN_ASSERT_MSG(entity != nullptr, "p_Entity");
        return toJexResult(c_errBadArgument);
    }
    return toJexResult(static_cast<U32BitT>(RemoveEntity(e)));
}

JexResultT TrkInventoryEntityC::GetEntityCount(JexLongT* count) {
    if (count == nullptr) {
        CMN_ASSERT_MSG(false, "p_Count");
        return toJexResult(c_errBadArgument);
    }
    *count = size();
    return 0;
}

JexResultT TrkInventoryEntityC::GetType(JexStringT* type) {
    if (type == nullptr) {
        CMN_ASSERT_MSG(false, "p_Type");
        return toJexResult(c_errBadArgument);
    }
    *type = toSys8Copy(m_Type);
    return 0;
}

// ---- Bound node -----------------------------------------------------------

StringC TrkInventoryEntityC::getTag() { return m_Type; }

ErrorT TrkInventoryEntityC::setAttr(StringC name, StringC value) {
    return m_Attributes.Set(name, value);
}

ErrorT TrkInventoryEntityC::addChild(XmlNodeI* child) {
    if (child == nullptr) {
        CMN_ASSERT_MSG(false, "child");
        return c_errBadArgument;
    }
    TrkInventoryEntityC* e = FromNode(child);
    if (e == nullptr) return c_errBadArgument;
    TrkInventoryEntityC* got = nullptr;
    ErrorT err = e->GetEntity(&got);
    if (err != 0) return err;
    err = AddEntity(got, nullptr);
    // The list keeps the reference the node carried from newNode.
    got->Release();
    if (err == 0) got->Release();
    return err;
}

// A text of white space only is the indentation around child elements, which
// the binder hands over as one blank: kept, it would be written back as an
// empty line and indentation of its own in front of the children.
ErrorT TrkInventoryEntityC::addText(StringC text) {
    for (size_t i = 0; i < text.length(); ++i) {
        const UCS4T c = text[static_cast<ssize_t>(i)];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            m_CData += text;
            return 0;
        }
    }
    return 0;
}

ErrorT TrkInventoryEntityC::addEntityRef(StringC) { return 0; }

ErrorT TrkInventoryEntityC::saveTo(XmlOutputStreamI* out) {
    if (out == nullptr) {
        CMN_ASSERT_MSG(false, "stream");
        return c_errBadArgument;
    }
    XmlOutputStreamC* plain = XmlStdioOutputStreamC::Plain(out);
    if (plain != nullptr) {
        savePlain(*plain);
        return 0;
    }
    m_Attributes.saveTo(out);
    if (!m_CData.isEmpty()) out->saveText(m_CData);
    // The writer bounds the nesting depth of this recursion.
    for (ListElemI* c = Head(); c != nullptr; c = c->next()) {
        TrkXmlParentI* node = static_cast<TrkInventoryEntityC*>(c);
        if (out->saveObject(node) != 0) break;
    }
    return 0;
}

// What saveTo and the writer's saveObject do for each element of this class
// (a document or a derived class keeps its own slots): its start tag, its
// attributes, its text, its children and its end tag, stopping at the
// writer's first failure.
void TrkInventoryEntityC::savePlain(XmlOutputStreamC& out) {
    struct LevelT {
        TrkInventoryEntityC* m_Element;
        ListElemI* m_Next;  // the child to save next
    };
    XmlOutputStreamC::BytesT bytes(out);
    const auto content = [&bytes, &out](TrkInventoryEntityC* e) {
        e->m_Attributes.saveBytesTo(bytes);
        if (!e->m_CData.isEmpty()) {
            bytes.flush();
            out.XmlOutputStreamC::saveText(e->m_CData);
        }
    };
    content(this);
    std::vector<LevelT> open(1, LevelT{this, Head()});
    while (out.error == 0) {
        LevelT& top = open.back();
        ListElemI* c = top.m_Next;
        if (c == nullptr) {
            if (open.size() == 1) return;
            const xmlbytes::Utf8ViewT tag(top.m_Element->m_Type);
            bytes.endObject(tag.chars(), tag.size());
            open.pop_back();
            continue;
        }
        top.m_Next = c->next();
        TrkInventoryEntityC* child = static_cast<TrkInventoryEntityC*>(c);
        if (typeid(*child) != typeid(TrkInventoryEntityC)) {
            // Its own slots; a failure ends its siblings, as in saveTo.
            bytes.flush();
            if (out.saveObject(static_cast<TrkXmlParentI*>(child)) != 0) top.m_Next = nullptr;
            continue;
        }
        {
            const xmlbytes::Utf8ViewT tag(child->m_Type);
            if (bytes.startObject(tag.chars(), tag.size(), false) != 0) return;
        }
        content(child);
        open.push_back(LevelT{child, child->Head()});
    }
}

size_t TrkInventoryEntityC::numChildren() { return size(); }

XmlNodeI* TrkInventoryEntityC::getChild(size_t index) {
    ListElemI* c = ListDoubleC::operator[](index);
    if (c == nullptr) return nullptr;
    TrkXmlParentI* node = static_cast<TrkInventoryEntityC*>(c);
    return node;
}

ErrorT TrkInventoryEntityC::GetEntity(TrkInventoryEntityC** entity) {
    if (entity == nullptr) {
        CMN_ASSERT_MSG(false, "p_Entity");
        return c_errBadArgument;
    }
    AddRef();
    *entity = this;
    return 0;
}

// ---- Class operations ---------------------------------------------------

ErrorT TrkInventoryEntityC::get_Item(StringC name, StringC* value) {
    if (value == nullptr) {
        CMN_ASSERT_MSG(false, "p_Value");
        return c_errBadArgument;
    }
    *value = m_Attributes.Get(name);
    return 0;
}

ErrorT TrkInventoryEntityC::Add(StringC name, StringC value) { return m_Attributes.Set(name, value); }

ErrorT TrkInventoryEntityC::AttributeExists(StringC name, BooleanT* exists) {
    if (exists == nullptr) {
        CMN_ASSERT_MSG(false, "p_Exists");
        return c_errBadArgument;
    }
    *exists = m_Attributes.Exists(name);
    return 0;
}

ErrorT TrkInventoryEntityC::CreateEntity(StringC type, TrkInventoryEntityC** entity) {
    if (entity == nullptr) {
        CMN_ASSERT_MSG(false, "p_Entity");
        return c_errBadArgument;
    }
    *entity = nullptr;
    TrkArenaC* arena = m_Attributes.Arena();
    // The arena cleans and checks a name once and knows it from then on.
    if (arena->intern(type) == TrkArenaC::c_NoName) return c_errXmlBadName;
    TrkInventoryEntityC* made =
        new (arena) TrkInventoryEntityC(arena, false, type, nullptr, nullptr, 0);
    made->AddRef();
    *entity = made;
    return 0;
}

ErrorT TrkInventoryEntityC::FindEntity(StringC type, TrkInventoryEntityC* after,
                                       TrkInventoryEntityC** entity) {
    return FindEntity(type, StringC(), StringC(), after, entity);
}

ErrorT TrkInventoryEntityC::FindEntity(StringC type, StringC attr, StringC value,
                                       TrkInventoryEntityC* after, TrkInventoryEntityC** entity) {
    if (entity == nullptr) {
        CMN_ASSERT_MSG(false, "p_Entity");
        return c_errBadArgument;
    }
    *entity = nullptr;
    ListElemI* c = after != nullptr ? after->ListElemI::next() : Head();
    for (; c != nullptr; c = c->next()) {
        TrkInventoryEntityC* e = static_cast<TrkInventoryEntityC*>(c);
        if (!tagMatches(type, e)) continue;
        if (!value.isEmpty() && !(e->m_Attributes.Exists(attr) && e->m_Attributes.Get(attr) == value)) {
            continue;
        }
        e->AddRef();
        *entity = e;
        return 0;
    }
    return c_errFailure;
}

ErrorT TrkInventoryEntityC::AddEntity(TrkInventoryEntityC* entity, TrkInventoryEntityC* after) {
    if (entity == nullptr) {
        CMN_ASSERT_MSG(false, "p_Entity");
        return c_errBadArgument;
    }
    // A second insertion or a cycle would corrupt the lists.
    if (!madeHere(static_cast<JexSXTInventoryEntityI*>(entity)) || entity->inSomeList() ||
        isSelfOrAncestor(entity)) {
        return c_errBadArgument;
    }
    if (after != nullptr && after->parentEntity() != this) return c_errBadArgument;
    entity->AddRef();
    ListDoubleC::insertAfter(entity, after);
    return 0;
}

ErrorT TrkInventoryEntityC::RemoveEntity(TrkInventoryEntityC* entity) {
    if (entity == nullptr) {
        CMN_ASSERT_MSG(false, "p_Entity");
        return c_errBadArgument;
    }
    if (entity->parentEntity() != this) return 0;
    ListDoubleC::remove(entity);
    entity->Release();
    return 0;
}

void TrkInventoryEntityC::UnlinkChild(TrkInventoryEntityC* child) {
    ListDoubleC::remove(child);
    child->Release();
}

ErrorT TrkInventoryEntityC::CalculateMD5(StringC* digest, bool recurse) {
    if (digest == nullptr) {
        CMN_ASSERT_MSG(false, "p_MD5");
        return c_errBadArgument;
    }
    MD5 md5;
    CalculateMD5(md5, recurse);
    *digest = finishedHex(md5);
    return 0;
}

ErrorT TrkInventoryEntityC::CalculateMD5(MD5& digest, bool recurse) {
    const std::string& text = digestText(recurse, nullptr);
    digest.Update(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return 0;
}

void TrkInventoryEntityC::fingerprints(char* flat, char* deep) {
    size_t own = 0;
    const std::string& text = digestText(true, &own);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    MD5 md5;
    md5.Update(bytes, own);
    MD5 flatOnly = md5;
    flatOnly.Final();
    flatOnly.Hex(flat);
    md5.Update(bytes + own, text.size() - own);
    md5.Final();
    md5.Hex(deep);
}

const std::string& TrkInventoryEntityC::digestText(bool recurse, size_t* own) {
    // The bytes are gathered first and fed in one piece: the digest takes
    // whole blocks far faster than a few bytes at a time.
    thread_local std::string t_Text;
    thread_local std::vector<TrkInventoryEntityC*> t_Stack;
    std::string& text = t_Text;
    text.clear();
    appendDigestText(text);
    if (own != nullptr) *own = text.size();
    if (!recurse) return text;
    // Pre-order with an explicit stack: children pushed last to first.
    std::vector<TrkInventoryEntityC*>& stack = t_Stack;
    stack.clear();
    for (TrkInventoryEntityC* e = this;;) {
        for (ListElemI* c = e->Tail(); c != nullptr; c = e->prev(c)) {
            stack.push_back(static_cast<TrkInventoryEntityC*>(c));
        }
        if (stack.empty()) return text;
        e = stack.back();
        stack.pop_back();
        e->appendDigestText(text);
    }
}

void TrkInventoryEntityC::appendDigestText(std::string& out) const {
    out += '<';
    const xmlbytes::Utf8ViewT type(m_Type);
    out.append(reinterpret_cast<const char*>(type.data()), type.size());
    out += ' ';
    m_Attributes.AppendDigestText(out);
}

// ---- Non-virtual ---------------------------------------------------------

ErrorT TrkInventoryEntityC::AddProperty(StringC name, StringC value) {
    if (name.isEmpty()) return c_errFailure;
    TrkInventoryEntityC* p = nullptr;
    const ErrorT err = CreateEntity(propertyText(PROPERTY_TAG), &p);
    if (err != 0) return err;
    p->m_Attributes.Set(propertyText(PROPERTY_NAME), name);
    p->m_Attributes.Set(propertyText(PROPERTY_VALUE), value);
    AddEntity(p, nullptr);
    p->Release();
    return 0;
}

ErrorT TrkInventoryEntityC::AddProperty(StringC name, StringC value, StringC evidence,
                                        BooleanT allowEmptyValue) {
    if (name.isEmpty() || (value.isEmpty() && !allowEmptyValue)) return c_errFailure;
    TrkInventoryEntityC* p = nullptr;
    const ErrorT err = CreateEntity(propertyText(PROPERTY_TAG), &p);
    if (err != 0) return err;
    p->m_Attributes.Set(propertyText(PROPERTY_NAME), name);
    p->m_Attributes.Set(propertyText(PROPERTY_VALUE), value);
    if (!evidence.isEmpty()) p->m_Attributes.Set(propertyText(PROPERTY_EVIDENCE), evidence);
    AddEntity(p, nullptr);
    p->Release();
    return 0;
}

ErrorT TrkInventoryEntityC::Remove(StringC name) {
    m_Attributes.Remove(name);
    return 0;
}

ErrorT TrkInventoryEntityC::ExtractEntities(StringC type, StringC keyAttr,
                                            TrkInventoryEntityC* source) {
    if (source == nullptr || source == this) {
        CMN_ASSERT_MSG(source != nullptr, "p_Source");
        return c_errBadArgument;
    }
    const StringC evidence("Evidence", StringC::CC_ASCII);
    const StringC own = m_Attributes.Get(evidence);
    const StringC theirs = source->m_Attributes.Get(evidence);
    TrkInventoryEntityC* child = nullptr;
    while (source->FindEntity(type, nullptr, &child) == 0) {
        source->ListDoubleC::remove(child);  // the list's reference is now ours
        const StringC key = child->m_Attributes.Get(keyAttr);
        TrkInventoryEntityC* twin = nullptr;
        if (FindEntity(type, keyAttr, key, nullptr, &twin) == 0) {
            twin->Release();
            child->Release();
        } else {
            if (child->m_Attributes.Get(evidence).isEmpty() && own != theirs) {
                child->m_Attributes.Set(evidence, theirs);
            }
            ListDoubleC::append(child);
        }
        child->Release();
    }
    return 0;
}

TrkInventoryEntityC* TrkInventoryEntityC::Clone() {
    struct PairT {
        TrkInventoryEntityC* from;
        TrkInventoryEntityC* to;
    };
    TrkArenaC* arena = m_Attributes.Arena();
    TrkInventoryEntityC* root =
        new (arena) TrkInventoryEntityC(arena, false, m_Type, nullptr, nullptr, 0);
    root->AddRef();
    // Iterative, so that a deep tree cannot exhaust the stack.
    std::vector<PairT> pending(1, PairT{this, root});
    while (!pending.empty()) {
        const PairT p = pending.back();
        pending.pop_back();
        p.to->m_Attributes.Append(p.from->m_Attributes);
        for (ListElemI* c = p.from->Head(); c != nullptr; c = c->next()) {
            TrkInventoryEntityC* from = static_cast<TrkInventoryEntityC*>(c);
            TrkInventoryEntityC* to =
                new (arena) TrkInventoryEntityC(arena, false, from->m_Type, nullptr, nullptr, 0);
            to->AddRef();  // the cloned parent's list reference
            p.to->ListDoubleC::append(to);
            pending.push_back(PairT{from, to});
        }
    }
    return root;
}
