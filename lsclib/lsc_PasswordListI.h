// The saved-credential list, reached by the credential request interaction.
// The system has no implementation; managers make their credential
// interactions without one. Slot order: the two destructors, then the five
// operations in this order.
#pragma once

#include "lsclib/lsc_PasswordC.h"

class env_EnvironmentI;

class lsc_PasswordListI {
public:
    virtual ~lsc_PasswordListI() {}
    virtual lsc_PasswordC::lsc_ResponseT Add(const lsc_PasswordC& p_oEntry) = 0;
    // Removes the entry equal to p_oEntry.
    virtual lsc_PasswordC::lsc_ResponseT Remove(const lsc_PasswordC& p_oEntry) = 0;
    // Back to the first entry.
    virtual lsc_PasswordC::lsc_ResponseT Rewind() = 0;
    // The entry at the current position, then one further; LSC_END_OF_LIST
    // after the last.
    virtual lsc_PasswordC::lsc_ResponseT GetNext(lsc_PasswordC& p_oEntry) = 0;
    // The whole list as the value of ServerAuthentication in p_oEnv.
    virtual lsc_PasswordC::lsc_ResponseT StoreToEnvironment(env_EnvironmentI& p_oEnv) = 0;
};
