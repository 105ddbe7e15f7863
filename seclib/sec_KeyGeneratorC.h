// Key generators: each cipher asks one for its key. Generators stack, each
// transforming the key of the one below it; at the bottom a function
// generator fetches the key material.
#pragma once

#include <cstddef>

#include "common/containr/RefCountC.h"
#include "common/containr/RefM.h"
#include "seclib/sec_KeyC.h"

// Slot order: AddRef, Release, destructor, deleting destructor, GetKey.
// Held through RefM, so a stack lives as long as the cipher holding its top.
class sec_KeyGeneratorC : public RefCountC {
public:
    // A new key owned by the caller, or null when none can be made.
    virtual sec_KeyC* GetKey() = 0;
};

// Returns a new[] array of key material (freed by the caller) and sets
// size to its length; null when there is none.
typedef unsigned char* (*KeyRecoveryPT)(size_t& size);

// The key material that a function returns.
class sec_FunctionKeyGenC : public sec_KeyGeneratorC {
public:
    explicit sec_FunctionKeyGenC(KeyRecoveryPT function) : m_KeyRecoveryFP(function) {}
    // A copy of the function's bytes; the function's array is wiped and freed.
    sec_KeyC* GetKey() override;

    KeyRecoveryPT m_KeyRecoveryFP;
};

// A random key of m_Size bytes was planned here; nothing makes one, and it
// yields no key.
class sec_RandomKeyGeneratorC : public sec_KeyGeneratorC {
public:
    explicit sec_RandomKeyGeneratorC(unsigned long size) : m_Size(size) {}
    sec_KeyC* GetKey() override { return nullptr; }

    unsigned long m_Size;
};

// The base of the generators that transform an inner generator's key.
class sec_KeyGeneratorDecoratorC : public sec_KeyGeneratorC {
public:
    // Takes a reference on inner (which may be null).
    explicit sec_KeyGeneratorDecoratorC(sec_KeyGeneratorC* inner) : m_inner(inner) {}
    // The inner generator's key; null without an inner generator.
    sec_KeyC* GetKey() override;

    RefM<sec_KeyGeneratorC> m_inner;
};
