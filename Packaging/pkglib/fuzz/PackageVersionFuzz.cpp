// libFuzzer target: two version texts from the input (cut at the first NUL,
// the first byte choosing their types) parsed and compared both ways, and
// the whole input read as a serialised package record. The order must be
// antisymmetric and reflexive, a plain version reads back as it printed; a
// record read back keeps its type and name, and its version whenever that
// version's printed text parses back to it (the record holds the printed
// text: "a-b-" parses as version "a-b" with no release, prints as "a-b" and
// comes back as version "a", release "b"); nothing is read past the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Packaging/pkglib/PackageInfoC.h"
#include "Packaging/pkglib/PackageVersionC.h"
#include "common/process/MemoryStreamC.h"

namespace {

void check(bool ok) {
    if (!ok) abort();
}

int sign(int v) { return (v > 0) - (v < 0); }

PackageVersionC::VersionTypeT typeOf(uint8_t bits) {
    return static_cast<PackageVersionC::VersionTypeT>(bits % 3);
}

void compareBothWays(const PackageVersionC& a, const PackageVersionC& b) {
    check(sign(a.compare(b)) == -sign(b.compare(a)));
    check(a.compare(a) == 0);
}

bool sameParts(const PackageVersionC& a, const PackageVersionC& b) {
    return a.getType() == b.getType() && a.getEpoch() == b.getEpoch() &&
           a.getVersion() == b.getVersion() && a.getRelease() == b.getRelease();
}

void readRecord(const uint8_t* data, size_t size) {
    MemoryStreamC in(data, size);
    PackageInfoC* record = PackageInfoC::NewFromSerialise(in);
    if (record == nullptr) return;
    MemoryStreamC out(1024);
    (void)record->serialise(out);
    size_t length = 0;
    const U8BitT* bytes = out.getBuffer(&length);
    MemoryStreamC again(bytes, length);
    PackageInfoC* back = PackageInfoC::NewFromSerialise(again);
    check(back != nullptr);
    check(back->getName() == record->getName());
    check(back->getType() == record->getType());
    const PackageVersionC version = record->getVersion();
    const PackageVersionC printed(version.asString(true), PackageVersionC::EVR);
    if (sameParts(printed, version)) check(sameParts(back->getVersion(), version));
    delete back;
    delete record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    readRecord(data, size);
    if (size == 0) return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t rest = size - 1;
    const char* cut = static_cast<const char*>(memchr(text, 0, rest));
    const size_t leftLength = cut != nullptr ? static_cast<size_t>(cut - text) : rest;
    const StringC left(text, leftLength, StringC::CC_UTF8);
    const StringC right = cut != nullptr ? StringC(cut + 1, rest - leftLength - 1, StringC::CC_UTF8)
                                         : StringC();
    const int texts = PackageVersionC::compare(left, right);
    check(sign(texts) == -sign(PackageVersionC::compare(right, left)));
    check(PackageVersionC::compare(left, left) == 0);
    const PackageVersionC a(left, typeOf(data[0]));
    const PackageVersionC b(right, typeOf(static_cast<uint8_t>(data[0] >> 2)));
    compareBothWays(a, b);
    // A plain version prints as it was read. (An EVR text does not always:
    // "1-" prints as "1-" and reads back as version 1, empty release.)
    if (a.isValid() && a.getType() == PackageVersionC::POV) {
        const PackageVersionC reread(a.asString(true), a.m_Type);
        check(reread.compare(a) == 0);
    }
    return 0;
}
