/*
 * Makes new rule objects for holders of a factory, which Clone, being static, supplies without an
 * existing one.
 */
#include "lkilib/LkiServerRuleFactoryC.h"

#include "lkilib/LkiServerRuleC.h"

ComFactoryC* LkiServerRuleFactoryC::Clone() {
    return new LkiServerRuleFactoryC(StringC("LkiServerRule", StringC::CC_ASCII),
                                     StringC("Jex.Sx.LkiServerRule.1", StringC::CC_ASCII));
}

IUnknown* LkiServerRuleFactoryC::CreateObject() { return new LkiServerRuleC(); }
