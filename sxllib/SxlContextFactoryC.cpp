/*
 * Lets a component factory make context objects; whoever receives one must take the first
 * reference, because its count starts at 0.
 */
#include "sxllib/SxlContextFactoryC.h"

#include "sxllib/SxlContextC.h"

ComFactoryC* SxlContextFactoryC::Clone() {
    return new SxlContextFactoryC(StringC("Jex.Sx.Launcher.Context", StringC::CC_ASCII),
                                  StringC("Jex.Sx.Launcher.Context.1", StringC::CC_ASCII));
}

IUnknown* SxlContextFactoryC::CreateObject() { return new SxlContextC(); }
