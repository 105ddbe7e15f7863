// The one string body class: UTF-8 text in a heap buffer, reference counted.
#pragma once

#include <atomic>
#include <cstdlib>
#include <vector>

#include "common/containr/RefCountC.h"
#include "common/string/api/StringImplI.h"

class TextEncodingI;

// Bodies are shared between handles until one of them changes the text; a
// change in place requires !isShared(). A shared body is read by several
// threads at once: its text never changes then, and the lazily filled
// character count and cached position are atomic words.
//
// The destructor is the first virtual member added to the interface's table
// (slots 29 and 30); keep it the only one.
class StringImplC : public StringImplI, public RefCountC {
public:
    // The empty text.
    StringImplC();
    // Filled from n bytes in encoding (see convertFrom).
    StringImplC(const U8BitT* bytes, size_t n, const char* encoding);
    // Copies the bytes and the character count; the copy is unreferenced.
    StringImplC(const StringImplC& other);
    // a followed by b.
    StringImplC(const StringImplI& a, const StringImplI& b);
    StringImplC& operator=(const StringImplC&) = delete;

    void AddRef() override;
    void Release() override;
    BooleanT isShared() const override;
    StringImplFactoryI* getFactory() const override;
    size_t length() const override;
    BooleanT isEmpty() const override;
    int compare(const StringImplI& other) const override;
    int compareNat(const StringImplI& other, BooleanT case_indep) const override;
    int collate(const StringImplI& other) const override;
    ssize_t find(UCS4T c, ssize_t after) const override;
    ssize_t rfind(UCS4T c, ssize_t before) const override;
    ssize_t find(const StringImplI& s, ssize_t after) const override;
    ssize_t rfind(const StringImplI& s, ssize_t before) const override;
    ssize_t findAny(const StringImplI& set, ssize_t after) const override;
    ssize_t rfindAny(const StringImplI& set, ssize_t before) const override;
    ssize_t findNot(const StringImplI& set, ssize_t after) const override;
    ssize_t rfindNot(const StringImplI& set, ssize_t before) const override;
    UCS4T operator[](ssize_t index) const override;
    size_t encodedBytes(const char* encoding) const override;
    BooleanT encoded(const U8BitT** out, const char* encoding) const override;
    void encodedRelease(const U8BitT* p, const char* encoding) const override;
    BooleanT encodeInto(U8BitT* buffer, size_t& length, const char* encoding) const override;
    StringImplI* substr(size_t at, ssize_t len) const override;
    void remove(size_t at, ssize_t len) override;
    void operator+=(const StringImplI& s) override;
    void operator+=(UCS4T c) override;
    void insert(size_t pos, const StringImplI& addend) override;
    void toLower() override;
    void toUpper() override;

    ~StringImplC() override;

    // A new body filled from n bytes in encoding, as the constructor fills
    // it. A short text whose UTF-8 length is known before decoding ("vutf8",
    // ASCII in the 8-bit encodings) shares the body's allocation: it sits
    // right behind the fields, with the capacity a buffer of its own would
    // have had, and moves to a buffer of its own when it outgrows it.
    static StringImplC* make(const U8BitT* bytes, size_t n, const char* encoding);

    // Every heap body owns at least one byte behind its fields, so no buffer
    // allocated on its own can start where an inline text would.
    static void* operator new(size_t size);
    static void operator delete(void* p);

    // The process-wide factory (the one getStringFactory hands out).
    static StringImplFactoryI* factory();
    // The encoding object of a name, or null ("vutf8" and unknown names).
    static TextEncodingI* GetTextEncoding(const char* name);
    // True when given names the encoding known (letters in either case).
    static BooleanT IsEncoding(const char* given, const char* known);
    // Whether name is spelt exactly as text: the usual case, tried before the
    // comparison that ignores case. The encoding constants of another
    // deliverable (each holds a copy of StringC) have other addresses.
    static bool SpeltAs(const char* name, const char* text) {
        if (name == text) return true;
        if (name == nullptr) return false;
        for (; *name == *text; ++name, ++text) {
            if (*text == '\0') return true;
        }
        return false;
    }

    // Refills the (unshared) body from n bytes in encoding: "vutf8" copies
    // them uncounted, every other encoding goes through its decoder.
    void convertFrom(const U8BitT* bytes, size_t n, const char* encoding);

    // The first byte of character n (the end of the text for n equal to the
    // count); null when n lies beyond the text. Caches the position.
    const UTF8T* nthChar(ssize_t n) const;

    UTF8T* data;                         // numBytes of UTF-8 and a NUL; owned
    mutable std::atomic<long> numChars;  // characters, or -1 when not counted
    size_t numBytes;                     // bytes of text, terminator not counted
    size_t numAlloc;                     // capacity of data
    // The cached position as one word, so that concurrent readers always see
    // a matching pair: the character index (saveChar) in the high 32 bits and
    // the byte offset of its first byte (saveByte) in the low 32 bits. 0 means
    // nothing is cached; positions whose offset needs more than 32 bits are
    // not cached.
    mutable std::atomic<U64BitT> savePair;

protected:
    // True when the body may be changed in place (a broken invariant
    // otherwise, after which the change is not made).
    bool isPrivate() const;
    // Empties the body and frees the buffer.
    void reset();
    // Makes room for minimum bytes (which must exceed numBytes).
    void resize(size_t minimum);

    const UTF8T* end() const { return data + numBytes; }
    // True when the count is known and equals the byte count: positions are
    // byte offsets.
    bool isPureAscii() const {
        const long count = numChars.load(std::memory_order_relaxed);
        return count >= 0 && static_cast<size_t>(count) == numBytes;
    }
    void setChars(long count) const { numChars.store(count, std::memory_order_relaxed); }
    // Characters starting in [p, q): the first byte of the text always starts
    // one.
    size_t charsIn(const UTF8T* p, const UTF8T* q) const;
    // True when a character starts at p (p <= end()); the end counts too.
    bool isBoundary(const UTF8T* p) const;

    // Caches (n, ptr); ptr must lie within the text.
    void savePos(size_t n, const UTF8T* ptr) const;
    void clearPos() const { savePair.store(0, std::memory_order_relaxed); }
    // The cached pair; false when nothing usable is cached.
    bool loadPos(size_t& saveChar, size_t& saveByte) const;

    // Bytes of inline text room behind a body's fields.
    struct TextRoomT {
        size_t bytes;
    };
    // n bytes of UTF-8 (chars characters, or -1) in the room behind the body,
    // which its maker provides (a subclass adds no fields).
    StringImplC(const U8BitT* bytes, size_t n, long chars, TextRoomT room);

private:
    static void* operator new(size_t size, TextRoomT room);
    static void operator delete(void* p, TextRoomT room);

    const UTF8T* inlineText() const { return reinterpret_cast<const UTF8T*>(this + 1); }
    // Frees a text buffer unless it is the inline text.
    void freeText(UTF8T* p) const {
        if (p != inlineText()) {
            std::free(p);
        }
    }

    void appendBytes(const UTF8T* bytes, size_t n);
    void insertBytes(size_t pos, const UTF8T* bytes, size_t n);
    void transformChars(UCS4T (*map)(UCS4T));
    void rebuildFrom(size_t offset, size_t chars, UCS4T (*map)(UCS4T));
    bool fillAscii8(const U8BitT* bytes, size_t n, const TextEncodingI* encoding);
    // Searches forward from p (character index pos) for the UTF-8 bytes of
    // needle starting at a character; the index, or -1. hitEnd gets the byte
    // behind the match.
    ssize_t searchForward(const UTF8T* p, size_t pos, const UTF8T* needle, size_t n,
                          const UTF8T** hitEnd) const;
    // Searches backward for needle ending at or before p (character index
    // pos); the index, or -1. hit gets the match.
    ssize_t searchBackward(const UTF8T* p, size_t pos, const UTF8T* needle, size_t n,
                           const UTF8T** hit) const;
    // find and rfind of the n UTF-8 bytes of needle; hit and hitEnd get the
    // match.
    ssize_t findNeedle(const UTF8T* needle, size_t n, ssize_t after, const UTF8T** hitEnd) const;
    ssize_t rfindNeedle(const UTF8T* needle, size_t n, ssize_t before, const UTF8T** hit,
                        const UTF8T** hitEnd) const;
    // The same comparing decoded characters.
    ssize_t scanForward(const UTF8T* p, size_t pos, const std::vector<UCS4T>& chars,
                        const UTF8T** hit, const UTF8T** hitEnd) const;
    ssize_t scanBackward(const UTF8T* p, size_t pos, const std::vector<UCS4T>& chars,
                         const UTF8T** hit, const UTF8T** hitEnd) const;
    ssize_t findInSet(const StringImplI& set, ssize_t after, bool member) const;
    ssize_t rfindInSet(const StringImplI& set, ssize_t before, bool member) const;
};
