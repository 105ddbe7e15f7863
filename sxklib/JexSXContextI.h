// The context interface through which a library binds its caller's task
// context. Implemented by the component context object; asked for
// IID_InternalContext, it answers its own deliverable's current SXContextC.
#pragma once

#include "common/comlib/IUnknown.h"

class JexAttributeCollectionI;

// {3D599134-6998-11D3-9BF5-004005E12D13}
inline constexpr JEXGUID IID_JexSXContextI = {
    0x3D599134, 0x6998, 0x11D3, {0x9B, 0xF5, 0x00, 0x40, 0x05, 0xE1, 0x2D, 0x13}};
// {30652766-14BB-4334-9373-B648DC236C92}: the interface id whose answer is
// a plain SXContextC pointer, the deliverable's SXContextC::Current().
inline constexpr JEXGUID IID_InternalContext = {
    0x30652766, 0x14BB, 0x4334, {0x93, 0x73, 0xB6, 0x48, 0xDC, 0x23, 0x6C, 0x92}};

class JexSXContextI : public IUnknown {
  public:
    // The interface or object named by p_Iid in *p_Out.
    virtual JexResultT ObtainInterface(const JEXGUID& p_Iid, void** p_Out) = 0;
    virtual JexResultT get_Preferences(JexAttributeCollectionI** p_Out) = 0;

  protected:
    ~JexSXContextI() = default;
};
