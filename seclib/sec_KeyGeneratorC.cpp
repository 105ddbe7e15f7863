#include "seclib/sec_KeyGeneratorC.h"

#include "seclib/sec_Wipe.h"

sec_KeyC* sec_FunctionKeyGenC::GetKey() {
    if (m_KeyRecoveryFP == nullptr) {
        return nullptr;
    }
    size_t size = 0;
    unsigned char* material = m_KeyRecoveryFP(size);
    if (material == nullptr) {
        return nullptr;
    }
    sec_KeyC* key = new sec_KeyC(material, size);
    sec_ReleaseBytes(material, size);
    return key;
}

sec_KeyC* sec_KeyGeneratorDecoratorC::GetKey() {
    return m_inner ? m_inner->GetKey() : nullptr;
}
