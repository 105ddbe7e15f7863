// JexLKIServerLocationI: a named server location whose attributes
// (Protocol, Host, Port, Directory, User, Password, Priority, Type, Proxy)
// come from one subkey of the locations key.
#pragma once

#include "common/atclib/JexAttributeCollectionI.h"

// {032FA6C9-3144-4A4E-9CC8-79CFECBF78A0}
inline constexpr JEXGUID IID_JexLKIServerLocation = {
    0x032FA6C9, 0x3144, 0x4A4E, {0x9C, 0xC8, 0x79, 0xCF, 0xEC, 0xBF, 0x78, 0xA0}};
// {B2756849-3C7D-4B45-AB18-BFEFBB3EAB9F}
inline constexpr JEXGUID IID_JexLKIServerRule = {
    0xB2756849, 0x3C7D, 0x4B45, {0xAB, 0x18, 0xBF, 0xEF, 0xBB, 0x3E, 0xAB, 0x9F}};

// Ten slots: the eight of the attribute collection, then the name (a
// binary interface).
class JexLKIServerLocationI : public JexAttributeCollectionI {
public:
    // *name: a copy the caller frees with JexStringTC::FreeJexStringT.
    virtual JexResultT GetName(JexStringT* name) = 0;
    virtual JexResultT SetName(JexStringT name) = 0;

protected:
    ~JexLKIServerLocationI() = default;
};
