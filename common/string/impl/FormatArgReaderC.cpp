#include "common/string/impl/FormatArgReaderC.h"

#include <cmath>

#include "common/string/impl/FormatReport.h"

namespace {

// A real truncated toward zero, saturated at the ends of the range and 0 for
// NaN: a plain conversion of an out-of-range double is undefined.
S64BitT realToSigned(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775808.0) return INT64_MAX;
    if (v <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<S64BitT>(v);
}

// Values of 2^63 and more convert as unsigned; negative values give the bit
// pattern of their signed truncation.
U64BitT realToUnsigned(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 18446744073709551616.0) return UINT64_MAX;
    if (v >= 9223372036854775808.0) return static_cast<U64BitT>(v);
    return static_cast<U64BitT>(realToSigned(v));
}

S32BitT realToInt(double v) {
    const S64BitT wide = realToSigned(v);
    if (wide > INT32_MAX) return INT32_MAX;
    if (wide < INT32_MIN) return INT32_MIN;
    return static_cast<S32BitT>(wide);
}

const S64BitT c_ticksToEpoch = 6213568320000000000LL;
const S64BitT c_ticksPerSecond = 100000000LL;
const S64BitT c_ticksPerMicrosecond = 100;

}  // namespace

const ArgC* FormatArgReaderC::present(ssize_t index) const {
    const ArgC* a = m_args[index];
    if (a == nullptr) {
        FORMAT_REPORT("a != 0");
    }
    return a;
}

void FormatArgReaderC::mismatch() const { FORMAT_REPORT("Type mismatch in string formatting"); }

// As asLongLong's low 32 bits, but Unsigned16 keeps its value and a real
// saturates at the 32-bit range.
S32BitT FormatArgReaderC::asInt(ssize_t index) const {
    const ArgC* a = m_args[index];
    if (a != nullptr && a->t == ArgC::Unsigned16) return a->asUnsigned16();
    if (a != nullptr && a->t == ArgC::Real) return realToInt(a->asReal());
    return static_cast<S32BitT>(static_cast<U32BitT>(asLongLong(index)));
}

S64BitT FormatArgReaderC::asLongLong(ssize_t index) const {
    const ArgC* a = present(index);
    if (a == nullptr) return 0;
    switch (a->t) {
        case ArgC::Bool: return a->asBool() ? 1 : 0;
        case ArgC::Int16: return a->asInt16();
        case ArgC::Int32: return a->asInt32();
        case ArgC::Int64: return a->asInt64();
        case ArgC::Unsigned16: return static_cast<S16BitT>(a->asUnsigned16());
        case ArgC::Unsigned32: return static_cast<S32BitT>(a->asUnsigned32());
        case ArgC::Unsigned64: return static_cast<S64BitT>(a->asUnsigned64());
        case ArgC::Real: return realToSigned(a->asReal());
        case ArgC::UCS4: return a->asUCS4();
        default: mismatch(); return 0;
    }
}

U64BitT FormatArgReaderC::asULongLong(ssize_t index) const {
    const ArgC* a = present(index);
    if (a == nullptr) return 0;
    switch (a->t) {
        case ArgC::Bool: return a->asBool() ? 1 : 0;
        case ArgC::Int16: return static_cast<U16BitT>(a->asInt16());
        case ArgC::Int32: return static_cast<U32BitT>(a->asInt32());
        case ArgC::Int64: return static_cast<U64BitT>(a->asInt64());
        case ArgC::Unsigned16: return a->asUnsigned16();
        case ArgC::Unsigned32: return a->asUnsigned32();
        case ArgC::Unsigned64: return a->asUnsigned64();
        case ArgC::Real: return realToUnsigned(a->asReal());
        case ArgC::UCS4: return a->asUCS4();
        default: mismatch(); return 0;
    }
}

UCS4T FormatArgReaderC::asChar(ssize_t index) const {
    const ArgC* a = present(index);
    if (a == nullptr) return ' ';
    switch (a->t) {
        case ArgC::Bool: return a->asBool() & 0xFFu;
        case ArgC::Int16: return static_cast<U16BitT>(a->asInt16()) & 0xFFu;
        case ArgC::Int32: return static_cast<U32BitT>(a->asInt32()) & 0xFFu;
        case ArgC::Int64: return static_cast<U64BitT>(a->asInt64()) & 0xFFu;
        case ArgC::Unsigned16: return a->asUnsigned16() & 0xFFu;
        case ArgC::Unsigned64: return a->asUnsigned64() & 0xFFu;
        case ArgC::Unsigned32: return a->asUnsigned32();
        case ArgC::UCS4: return a->asUCS4();
        default: mismatch(); return ' ';
    }
}

const void* FormatArgReaderC::asObjRef(ssize_t index) const {
    const ArgC* a = present(index);
    if (a == nullptr) return nullptr;
    if (a->t == ArgC::ObjRef) return a->asObjRef();
    if (a->t == ArgC::CharStar) return a->asCharStar();
    mismatch();
    return nullptr;
}

const char* FormatArgReaderC::asCharStar(ssize_t index) const {
    const ArgC* a = present(index);
    if (a == nullptr) return "";
    if (a->t == ArgC::CharStar) return a->asCharStar();
    mismatch();
    return "";
}

const StringC* FormatArgReaderC::stringOrNull(ssize_t index) const {
    const ArgC* a = m_args[index];
    if (a == nullptr || a->t != ArgC::String) return nullptr;
    return &static_cast<const ArgStringC*>(a)->m;
}

const ArgC* FormatArgReaderC::forString(ssize_t index) const {
    const ArgC* a = present(index);
    if (a == nullptr) return nullptr;
    switch (a->t) {
        case ArgC::String:
        case ArgC::UCS4:
        case ArgC::CharStar:
        case ArgC::Guid: return a;
        default: mismatch(); return nullptr;
    }
}

timeval FormatArgReaderC::asTimeval(ssize_t index) const {
    timeval tv = {0, 0};
    const ArgC* a = present(index);
    if (a == nullptr) return tv;
    if (a->t == ArgC::TimeVal) return a->asTimeVal();
    if (a->t == ArgC::DateTime) {
        // Unsigned ticks read as signed: counts before the epoch go negative.
        const S64BitT v = static_cast<S64BitT>(a->asDateTime() - static_cast<U64BitT>(c_ticksToEpoch));
        const S64BitT seconds = v / c_ticksPerSecond;
        tv.tv_sec = static_cast<time_t>(seconds);
        tv.tv_usec = static_cast<suseconds_t>((v - seconds * c_ticksPerSecond) / c_ticksPerMicrosecond);
        return tv;
    }
    mismatch();
    return tv;
}
