// The interactions of the quiet manager. Reports and questions flagged for
// quiet mode (128) go to the full manager when there is one, which is then
// told to hide its window; everything else is logged and answered with its
// default. Credentials come only from the saved list.
#pragma once

#include "ngilib/ngi_AuthRequestInteractionI.h"
#include "ngilib/ngi_FileSystemInteractionI.h"
#include "ngilib/ngi_ImageInteractionI.h"
#include "ngilib/ngi_LogInteractionI.h"
#include "ngilib/ngi_ProgressInteractionI.h"
#include "ngilib/ngi_Types.h"
#include "ngqlib/ngq_Forwarding.h"

class ngi_InteractionManagerI;

// Requests flagged for quiet mode go on; the full manager hides afterwards.
inline ngq_ForwardRuleT ngq_QuietRule() {
    return ngq_ForwardRuleT{RESPONSE_SHOW_IN_QUIET, false, true};
}

class ngq_LogInteractionC : public ngi_LogInteractionI {};

class ngq_InformInteractionC : public ngq_ForwardingInformC {
public:
    // The full manager may be null; not owned.
    ngq_InformInteractionC(ngi_InteractionManagerI* p_poIntMgr, ngi_StringManagerI* p_poStringMgr,
                           ngi_LogInteractionI* p_poLogInt)
        : ngq_ForwardingInformC(ngq_QuietRule(), p_poIntMgr, p_poStringMgr, p_poLogInt) {}
};

class ngq_QueryInteractionC : public ngq_ForwardingQueryC {
public:
    // The full manager may be null; not owned.
    ngq_QueryInteractionC(ngi_InteractionManagerI* p_poIntMgr, ngi_StringManagerI* p_poStringMgr,
                          ngi_LogInteractionI* p_poLogInt)
        : ngq_ForwardingQueryC(ngq_QuietRule(), p_poIntMgr, p_poStringMgr, p_poLogInt) {}
};

class ngq_AuthRequestInteractionC : public ngi_AuthRequestInteractionI {
public:
    using ngi_AuthRequestInteractionI::ngi_AuthRequestInteractionI;

    // A saved entry for the resource: its name and password cut to the
    // buffers' lengths less two and terminated, logged, true. None: false,
    // the buffers untouched, nothing logged.
    BooleanT GetAuthorisation(char* p_sUser, int p_nUserLength, char* p_sPassword, int p_nPasswordLength,
                              const ngi_OutputStringC* p_poResourceText,
                              const ngi_OutputStringC* p_poHeading) override;
    // GetAuthorisation; the check box is left as it was and nothing is saved.
    BooleanT GetAuthorisationWithCheckBox(char* p_sUser, int p_nUserLength, char* p_sPassword,
                                          int p_nPasswordLength, BooleanT& p_bChecked,
                                          const ngi_OutputStringC* p_poCheckboxLabel,
                                          const ngi_OutputStringC* p_poResourceText,
                                          const ngi_OutputStringC* p_poHeading) override;
};

class ngq_FileSystemInteractionC : public ngi_FileSystemInteractionI {
public:
    using ngi_FileSystemInteractionI::ngi_FileSystemInteractionI;
};

class ngq_ProgressInteractionC : public ngi_ProgressInteractionI {
public:
    using ngi_ProgressInteractionI::ngi_ProgressInteractionI;
};

class ngq_ImageInteractionC : public ngi_ImageInteractionI {};
