// The key generators of the two DES forms of stored passwords.
#pragma once

#include "seclib/sec_KeyGeneratorC.h"

// The legacy 8-byte fold of the inner key: block i of 8 bytes is shifted
// left by i bits byte by byte and XORed in; a final partial block and the
// bytes from block 8 on count for nothing.
class sec_OldStringKeyGeneratorC : public sec_KeyGeneratorDecoratorC {
public:
    using sec_KeyGeneratorDecoratorC::sec_KeyGeneratorDecoratorC;
    sec_KeyC* GetKey() override;
};

// The inner key reduced to 40 bits (the legacy export form): bytes 6 and 7
// cleared and the top two bits of byte 5.
class sec_ExportKeyGeneratorC : public sec_KeyGeneratorDecoratorC {
public:
    using sec_KeyGeneratorDecoratorC::sec_KeyGeneratorDecoratorC;
    sec_KeyC* GetKey() override;
};
