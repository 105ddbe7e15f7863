/*
 * Makes the dialog factory and its dialogs with plain new; a dialog starts uncounted, so its taker
 * must AddRef.
 */
#include "sxllib/SxlUserDialogFactoryC.h"

#include "sxllib/SxlUserDialogC.h"

ComFactoryC* SxlUserDialogFactoryC::Clone() {
    return new SxlUserDialogFactoryC(StringC("SxlUserDialog", StringC::CC_ASCII),
                                     StringC("JexSX.SxlUserDialog.1", StringC::CC_ASCII));
}

IUnknown* SxlUserDialogFactoryC::CreateObject() { return new SxlUserDialogC(); }
