/*
 * Keeps a variable's name and its option bits, with masks that can be combined by OR. The
 * constants have constant initializers, so they hold their values before any dynamic
 * initialization runs.
 */
#include "envlib/env_EnvOptsC.h"

const unsigned long env_EnvOptsC::options_none = 0;
const unsigned long env_EnvOptsC::options_default = 0;
const unsigned long env_EnvOptsC::options_all = ~0UL;
const unsigned long env_EnvOptsC::values_multi = 0x1;
const unsigned long env_EnvOptsC::values_unique = 0x2;
const unsigned long env_EnvOptsC::values_sorted = 0x4;
const unsigned long env_EnvOptsC::allow_empty = 0x8;
const unsigned long env_EnvOptsC::store_persistent = 0x10;
const unsigned long env_EnvOptsC::save_allowed = 0x20;
const unsigned long env_EnvOptsC::lazy_evaluation = 0x40;

StringC env_EnvOptsC::Name() const { return m_Name; }

void env_EnvOptsC::Rename(const StringC& p_Name) { m_Name = p_Name; }

// With flags 0x3, mask 0x9 answers false: 0x3 & 0x9 is 0x1, which is not the whole mask.
BooleanT env_EnvOptsC::IsSet(unsigned long p_Mask) const { return (m_Flags & p_Mask) == p_Mask; }

void env_EnvOptsC::Set(unsigned long p_Mask, unsigned char p_On) {
    if (p_On) {
        m_Flags |= p_Mask;
    } else {
        m_Flags &= ~p_Mask;
    }
}

unsigned long env_EnvOptsC::Options() const { return m_Flags; }

env_EnvOptsC::operator StringC() const { return m_Name; }

env_EnvOptsC::~env_EnvOptsC() {}
