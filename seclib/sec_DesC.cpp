#include "seclib/sec_DesC.h"

#include <cstring>

#include "seclib/sec_DesCore.h"
#include "seclib/sec_Errors.h"
#include "seclib/sec_Trace.h"
#include "seclib/sec_Wipe.h"

namespace {

const unsigned char c_weakKeys[16][8] = {
    {0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01},
    {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE},
    {0xE0, 0xE0, 0xE0, 0xE0, 0xF1, 0xF1, 0xF1, 0xF1},
    {0x1F, 0x1F, 0x1F, 0x1F, 0x0E, 0x0E, 0x0E, 0x0E},
    {0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE},
    {0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01, 0xFE, 0x01},
    {0x1F, 0xE0, 0x1F, 0xE0, 0x0E, 0xF1, 0x0E, 0xF1},
    {0xE0, 0x1F, 0xE0, 0x1F, 0xF1, 0x0E, 0xF1, 0x0E},
    {0x01, 0xE0, 0x01, 0xE0, 0x01, 0xF1, 0x01, 0xF1},
    {0xE0, 0x01, 0xE0, 0x01, 0xF1, 0x01, 0xF1, 0x01},
    {0x1F, 0xFE, 0x1F, 0xFE, 0x0E, 0xFE, 0x0E, 0xFE},
    {0xFE, 0x1F, 0xFE, 0x1F, 0xFE, 0x0E, 0xFE, 0x0E},
    {0x01, 0x1F, 0x01, 0x1F, 0x01, 0x0E, 0x01, 0x0E},
    {0x1F, 0x01, 0x1F, 0x01, 0x0E, 0x01, 0x0E, 0x01},
    {0xE0, 0xFE, 0xE0, 0xFE, 0xF1, 0xFE, 0xF1, 0xFE},
    {0xFE, 0xE0, 0xFE, 0xE0, 0xFE, 0xF1, 0xFE, 0xF1}};

}  // namespace

sec_DesC::sec_DesC(sec_KeyGeneratorC* generator) : sec_EncryptionAlgorithmC(generator) {
    g_secTrcAlgorithm("DES algorithm created", ArgListC());
}

sec_KeyC* sec_DesC::GetKey() { return m_poKeyGen ? m_poKeyGen->GetKey() : nullptr; }

BooleanT sec_DesC::CheckKey(sec_KeyC* key) {
    if (key == nullptr || key->GetSize() < KEYSIZE) {
        return 0;
    }
    for (const unsigned char* weak : c_weakKeys) {
        if (std::memcmp(key->GetRawKey(), weak, KEYSIZE) == 0) {
            return 0;
        }
    }
    return 1;
}

BooleanT sec_DesC::DES(unsigned char* buffer, unsigned long length, short mode) {
    sec_KeyC* l_poKey = GetKey();
    // A weak or short key would leave the text readable or read past the
    // key: the operation fails instead.
    if (!CheckKey(l_poKey)) {
        delete l_poKey;
        sec_CryptoCallFailed("DES");
        return 0;
    }
    sec_DesStateT* schedule = sec_DesNewState();
    sec_DesSetKey(schedule, l_poKey->GetRawKey(), mode == 0 ? sec_DesEncrypt : sec_DesDecrypt);
    delete l_poKey;
    for (unsigned long at = 0; at + KEYSIZE <= length; at += KEYSIZE) {
        sec_DesBlock(schedule, buffer + at);
    }
    sec_DesFreeState(schedule);
    return 1;
}

sec_DataStreamC* sec_DesC::Encrypt(const sec_DataStreamC* data) {
    const unsigned long size = data->GetSize();
    const unsigned long rounded = (size + KEYSIZE - 1) / KEYSIZE * KEYSIZE;
    unsigned char* buffer = new unsigned char[rounded > 0 ? rounded : 1]();
    if (size > 0) {
        std::memcpy(buffer, data->GetData(), size);
    }
    sec_DataStreamC* out = nullptr;
    if (DES(buffer, rounded, 0)) {
        out = new sec_DataStreamC(buffer, rounded);
        g_secTrcAlgorithm("DES encrypted %d bytes", ArgListC(static_cast<int>(rounded)));
    }
    sec_ReleaseBytes(buffer, rounded);
    return out;
}

sec_DataStreamC* sec_DesC::Decrypt(const sec_DataStreamC* data) {
    if (data->GetSize() % KEYSIZE != 0) {
        g_secTrcAlgorithm("DES cannot decrypt %d bytes: not whole blocks",
                          ArgListC(static_cast<int>(data->GetSize())));
        return nullptr;
    }
    sec_DataStreamC* out = new sec_DataStreamC(*data);
    if (!DES(out->GetData(), out->GetSize(), 1)) {
        delete out;
        return nullptr;
    }
    g_secTrcAlgorithm("DES decrypted %d bytes", ArgListC(static_cast<int>(out->GetSize())));
    return out;
}
