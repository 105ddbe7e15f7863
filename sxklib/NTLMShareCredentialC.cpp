#include "sxklib/NTLMShareCredentialC.h"

NTLMShareCredentialC::NTLMShareCredentialC() : CredentialC(nullptr) {}

CredentialC* NTLMShareCredentialC::Clone() { return new NTLMShareCredentialC(); }
