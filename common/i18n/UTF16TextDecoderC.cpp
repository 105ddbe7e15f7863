#include "common/i18n/UTF16TextDecoderC.h"

#include <cstring>

#include "common/i18n/CharWalk.h"
#include "common/i18n/UTF16Swab.h"

namespace {

UTF16T nativeUnit(const U8BitT* bytes) {
    UTF16T u;
    std::memcpy(&u, bytes, sizeof u);
    return u;
}

BooleanT needsSwap(const TextEncodingI* order) { return order == UTF16EncodingNeedingSwab(); }

// Reads one character in the given order; false while it is incomplete.
bool readUTF16(BooleanT swap, const U8BitT* p, size_t avail, size_t* len, UCS4T* c) {
    if (avail < 2) return false;
    UTF16T units[2] = {0, 0};
    std::memcpy(units, p, avail >= 4 ? 4 : 2);
    if (UTF16Len(units, swap) == 2 && avail < 4) return false;
    const UTF16T* q = units;
    *c = UTF16Get(q, swap);
    *len = static_cast<size_t>(q - units) * 2;
    return true;
}

}  // namespace

UTF16TextDecoderC::UTF16TextDecoderC(TextEncodingI* encoding)
    : TextDecoderWithUnusedBytesC(4), encoding(encoding) {}

UTF16TextDecoderC::OrderStateT UTF16TextDecoderC::currentState(bool measure) const {
    if (measure && m_probe != nullptr) return *m_probe;
    return OrderStateT{encoding, m_started};
}

void UTF16TextDecoderC::setState(const OrderStateT& state, bool measure) {
    if (!measure) {
        encoding = state.order;
        m_started = state.started;
    } else if (m_probe != nullptr) {
        *m_probe = state;
    }
}

// An undecided order is decided by the first unit: one that reads 0xFFFE
// natively is a byte-order mark in the swapped order.
TextEncodingI* UTF16TextDecoderC::orderFor(TextEncodingI* order, const U8BitT* bytes,
                                           size_t byteCount) const {
    if (order != TextEncodingI::UTF16() || byteCount < 2) return order;
    return nativeUnit(bytes) == 0xFFFE ? UTF16EncodingNeedingSwab() : UTF16EncodingNotNeedingSwab();
}

size_t UTF16TextDecoderC::charLen(const U8BitT* bytes, size_t byteCount) const {
    if (byteCount < 2) return 4;
    const UTF16T unit = nativeUnit(bytes);
    return 2 * UTF16Len(&unit, needsSwap(orderFor(currentState(true).order, bytes, byteCount)));
}

size_t UTF16TextDecoderC::walk(const U8BitT* bytes, size_t byteCount, size_t* used, UTF8T* out,
                               size_t room, size_t* chars, bool measure) {
    OrderStateT state = currentState(measure);
    state.order = orderFor(state.order, bytes, byteCount);
    const BooleanT swap = needsSwap(state.order);
    size_t skipped = 0;
    if (!state.started && byteCount >= 2) {
        state.started = true;
        const UTF16T first = nativeUnit(bytes);
        if ((swap ? JexSwap16(first) : first) == 0xFEFF) skipped = 2;
    }
    size_t walked = 0;
    const size_t written =
        DecodeWalk(bytes + skipped, byteCount - skipped, &walked, out, room, chars, measure,
                   [swap](const U8BitT* p, size_t avail, size_t* len, UCS4T* c) {
                       return readUTF16(swap, p, avail, len, c);
                   });
    if (used != nullptr) *used = skipped + walked;
    setState(state, measure);
    return written;
}

size_t UTF16TextDecoderC::decodedLength(const U8BitT* bytes, size_t byteCount) {
    OrderStateT probe{encoding, m_started};
    m_probe = &probe;
    const size_t len = TextDecoderWithUnusedBytesC::decodedLength(bytes, byteCount);
    m_probe = nullptr;
    return len;
}

size_t UTF16TextDecoderC::decodedLengthWithFullCharAtStart(const U8BitT* bytes, size_t byteCount,
                                                           size_t* numBytesUsed) {
    return walk(bytes, byteCount, numBytesUsed, nullptr, 0, nullptr, true);
}

size_t UTF16TextDecoderC::decodeBytesWithFullCharAtStart(const U8BitT* bytes, size_t byteCount,
                                                         size_t* numBytesUsed, UTF8T* utf8Chars,
                                                         size_t bufLen, size_t* numChars) {
    return walk(bytes, byteCount, numBytesUsed, utf8Chars, bufLen, numChars, false);
}
