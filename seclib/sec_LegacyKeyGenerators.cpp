#include "seclib/sec_LegacyKeyGenerators.h"

#include "common/cmnlib/assert.h"
#include "seclib/sec_Trace.h"
#include "seclib/sec_Wipe.h"

sec_KeyC* sec_OldStringKeyGeneratorC::GetKey() {
    sec_KeyC* inner = sec_KeyGeneratorDecoratorC::GetKey();
    if (inner == nullptr) {
        return nullptr;
    }
    unsigned char out[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    const unsigned char* k = inner->GetRawKey();
    const unsigned long blocks = inner->GetSize() / 8;
    for (unsigned long i = 0; i < blocks && i < 8; ++i) {
        for (unsigned long j = 0; j < 8; ++j) {
            out[j] ^= static_cast<unsigned char>((k[8 * i + j] << i) & 0xFF);
        }
    }
    delete inner;
    sec_KeyC* key = new sec_KeyC(out, sizeof out);
    sec_Wipe(out, sizeof out);
    g_secTrcKey("DES derived Corvane 8.2 compatible key", ArgListC());
    return key;
}

sec_KeyC* sec_ExportKeyGeneratorC::GetKey() {
    sec_KeyC* fullkey = sec_KeyGeneratorDecoratorC::GetKey();
    if (fullkey == nullptr) {
        return nullptr;
    }
    if (fullkey->GetSize() < 8) {
        CMN_ASSERT(fullkey->GetSize() >= 8);
        delete fullkey;
        return nullptr;
    }
    unsigned char* k = fullkey->GetRawKey();
    k[7] = 0;
    k[6] = 0;
    k[5] &= 0x3F;
    g_secTrcKey("DES reduced 56 bit key to 40 bytes", ArgListC());
    return fullkey;
}
