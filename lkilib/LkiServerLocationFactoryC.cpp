/*
 * Supplies the factory base with new server locations, each already holding the creator's
 * reference that the base's CreateInstance gives back.
 */
#include "lkilib/LkiServerLocationFactoryC.h"

#include "lkilib/LkiServerLocationC.h"

ComFactoryC* LkiServerLocationFactoryC::Clone() {
    return new LkiServerLocationFactoryC(StringC("LkiServerLocation", StringC::CC_ASCII),
                                         StringC("Jex.Sx.LkiServerLocation.1", StringC::CC_ASCII));
}

IUnknown* LkiServerLocationFactoryC::CreateObject() { return new LkiServerLocationC(); }
