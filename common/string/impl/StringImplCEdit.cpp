// StringImplC: substrings and the changes made in place.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/cmnlib/assert.h"
#include "common/string/api/StringC.h"
#include "common/string/impl/StringImplBuffer.h"
#include "common/string/impl/StringImplC.h"
#include "common/string/impl/StringImplWalk.h"

using namespace StringWalk;

StringImplI* StringImplC::substr(size_t at, ssize_t len) const {
    if (len < -1) {
        CMN_ASSERT(len >= -1);
        return nullptr;
    }
    if (at == 0 && len == -1) {
        return const_cast<StringImplC*>(this);
    }
    const UTF8T* p = nthChar(static_cast<ssize_t>(at));
    if (p == nullptr) {
        return nullptr;
    }
    const UTF8T* q = end();
    long chars = -1;
    if (len != -1) {
        q = p;
        chars = len - static_cast<long>(forward(q, end(), static_cast<size_t>(len)));
    } else if (isPureAscii()) {
        chars = static_cast<long>(q - p);
    }
    StringImplC* body = make(p, static_cast<size_t>(q - p), StringC::CC_VALID_UTF8);
    // The walk above counted the characters; keeping the count is free.
    if (chars >= 0) {
        body->setChars(chars);
    }
    return body;
}

void StringImplC::remove(size_t at, ssize_t len) {
    if (!isPrivate()) {
        return;
    }
    if (len < -1) {
        CMN_ASSERT(len >= -1);
        return;
    }
    UTF8T* p1 = const_cast<UTF8T*>(nthChar(static_cast<ssize_t>(at)));
    if (p1 == nullptr || p1 == end()) {
        return;
    }
    const UTF8T* p2 = end();
    size_t removed = 0;
    if (len != -1) {
        p2 = p1;
        removed = static_cast<size_t>(len) - forward(p2, end(), static_cast<size_t>(len));
    }
    if (at == 0) {
        clearPos();
    } else {
        savePos(at, p1);
    }
    const long count = numChars.load(std::memory_order_relaxed);
    std::memmove(p1, p2, static_cast<size_t>(end() - p2) + 1);
    numBytes -= static_cast<size_t>(p2 - p1);
    if (len == -1) {
        // Everything from character at on is gone.
        const long kept = static_cast<long>(at);
        setChars(count >= 0 && count < kept ? count : kept);
    } else {
        setChars(count >= 0 ? count - static_cast<long>(removed) : -1);
    }
}

void StringImplC::appendBytes(const UTF8T* bytes, size_t n) {
    if (n == 0) {
        return;
    }
    resize(numBytes + n + 1);
    std::memcpy(data + numBytes, bytes, n);
    numBytes += n;
    data[numBytes] = 0;
    setChars(-1);
}

void StringImplC::operator+=(const StringImplI& s) {
    if (!isPrivate()) {
        return;
    }
    if (&s == this) {
        // The bytes to add are the first half of the grown buffer.
        const size_t n = numBytes;
        const long count = numChars.load(std::memory_order_relaxed);
        if (n == 0) {
            return;
        }
        resize(2 * n + 1);
        std::memcpy(data + n, data, n);
        numBytes = 2 * n;
        data[numBytes] = 0;
        setChars(count >= 0 ? 2 * count : -1);
        return;
    }
    const Utf8BytesC add(s);
    appendBytes(add.bytes(), add.length());
}

void StringImplC::operator+=(UCS4T c) {
    if (!isPrivate()) {
        return;
    }
    const size_t k = UTF8Len(c);
    if (k == 0) {
        return;
    }
    if (numAlloc < numBytes + k + 1) {
        resize(numBytes + k + 1);
    }
    UTF8T* w = data + numBytes;
    UTF8Put(w, c);
    *w = 0;
    numBytes += k;
    const long count = numChars.load(std::memory_order_relaxed);
    if (count >= 0) {
        setChars(count + 1);
    }
}

void StringImplC::insertBytes(size_t pos, const UTF8T* bytes, size_t n) {
    const UTF8T* p = nthChar(static_cast<ssize_t>(pos));
    if (p == nullptr) {
        return;
    }
    const size_t offset = static_cast<size_t>(p - data);
    // In pure ASCII text a position beyond the end means the end.
    if (isPureAscii() && pos > offset) {
        pos = offset;
    }
    resize(numBytes + n + 1);
    std::memmove(data + offset + n, data + offset, numBytes - offset + 1);
    std::memcpy(data + offset, bytes, n);
    numBytes += n;
    setChars(-1);
    // The insertion point keeps its index and now starts the added text.
    if (pos == 0) {
        clearPos();
    } else {
        savePos(pos, data + offset);
    }
}

void StringImplC::insert(size_t pos, const StringImplI& addend) {
    if (!isPrivate()) {
        return;
    }
    if (&addend == this) {
        // The buffer moves while the text is added: work from a copy.
        const std::vector<UTF8T> copy(data, data + numBytes);
        if (!copy.empty()) {
            insertBytes(pos, copy.data(), copy.size());
        }
        return;
    }
    const Utf8BytesC add(addend);
    if (add.length() > 0) {
        insertBytes(pos, add.bytes(), add.length());
    }
}

void StringImplC::toLower() { transformChars(&UCS4ToLower); }

void StringImplC::toUpper() { transformChars(&UCS4ToUpper); }

// Characters whose mapping keeps their UTF-8 length are changed in place;
// from the first one that does not, the rest of the text is written anew.
void StringImplC::transformChars(UCS4T (*map)(UCS4T)) {
    if (!isPrivate()) {
        return;
    }
    UTF8T* p = data;
    size_t chars = 0;
    while (p < end()) {
        const UTF8T* q = p;
        const UCS4T mapped = map(decode(q, end()));
        if (UTF8Len(mapped) != static_cast<size_t>(q - p)) {
            rebuildFrom(static_cast<size_t>(p - data), chars, map);
            return;
        }
        UTF8Put(p, mapped);
        ++chars;
    }
    setChars(static_cast<long>(chars));
    clearPos();
}

void StringImplC::rebuildFrom(size_t offset, size_t chars, UCS4T (*map)(UCS4T)) {
    const size_t oldBytes = numBytes;
    UTF8T* old = data;
    size_t capacity = grownCapacity(0, oldBytes + 7);
    UTF8T* fresh = reallocText(nullptr, capacity);
    std::memcpy(fresh, old, offset);
    UTF8T* w = fresh + offset;
    const UTF8T* r = old + offset;
    const UTF8T* oldEnd = old + oldBytes;
    while (r < oldEnd) {
        const size_t used = static_cast<size_t>(w - fresh);
        if (capacity - used < 7) {
            capacity = grownCapacity(capacity, used + 7);
            fresh = reallocText(fresh, capacity);
            w = fresh + used;
        }
        UTF8Put(w, map(decode(r, oldEnd)));
        ++chars;
    }
    freeText(old);
    data = fresh;
    numAlloc = capacity;
    numBytes = static_cast<size_t>(w - fresh);
    data[numBytes] = 0;
    setChars(static_cast<long>(chars));
    clearPos();
}
