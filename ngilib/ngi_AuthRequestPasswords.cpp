// The saved-credential operations of the credential request interaction.
#include "common/comlib/JexStringC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvBuilderI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "envlib/env_Names.h"
#include "lsclib/lsc_PasswordC.h"
#include "lsclib/lsc_PasswordListI.h"
#include "ngilib/ngi_AuthRequestInteractionI.h"
#include "ngilib/ngi_OutputStringC.h"
#include "sxklib/SXContextC.h"

namespace {

bool hasDomain(const lsc_PasswordC& p_oEntry, const ngi_OutputStringC& p_oDomain) {
    return p_oEntry.GetDomain() == JexStringC(p_oDomain.GetText());
}

}  // namespace

void ngi_AuthRequestInteractionI::ResetPasswordList() {
    if (m_poPasswords != nullptr) {
        m_poPasswords->Rewind();
    }
}

BooleanT ngi_AuthRequestInteractionI::FindPassword(const ngi_OutputStringC* p_poDomain,
                                                   JexStringC& p_sUser, JexStringC& p_sPassword) {
    if (m_poPasswords == nullptr || p_poDomain == nullptr) {
        return 0;
    }
    lsc_PasswordC entry;
    while (m_poPasswords->GetNext(entry) == lsc_PasswordC::LSC_SUCCESS) {
        if (hasDomain(entry, *p_poDomain)) {
            p_sUser = entry.GetName();
            p_sPassword = entry.GetPassword();
            return 1;
        }
    }
    return 0;
}

void ngi_AuthRequestInteractionI::SavePassword(const ngi_OutputStringC* p_poDomain,
                                               const JexStringC& p_sUser,
                                               const JexStringC& p_sPassword) {
    if (m_poPasswords == nullptr || p_poDomain == nullptr) {
        return;
    }
    m_poPasswords->Add(lsc_PasswordC(p_sUser, p_sPassword, JexStringC(p_poDomain->GetText())));
    PersistPasswordList();
}

void ngi_AuthRequestInteractionI::RemovePasswordList(const ngi_OutputStringC* p_poResourceText) {
    if (m_poPasswords == nullptr || p_poResourceText == nullptr) {
        return;
    }
    m_poPasswords->Rewind();
    lsc_PasswordC entry;
    while (m_poPasswords->GetNext(entry) == lsc_PasswordC::LSC_SUCCESS) {
        if (hasDomain(entry, *p_poResourceText)) {
            m_poPasswords->Remove(entry);
            PersistPasswordList();
            return;
        }
    }
}

void ngi_AuthRequestInteractionI::PersistPasswordList() {
    SXContextC& context = SXContextC::Current();
    env_EnvironmentI& env = context.GetEnv();
    m_poPasswords->StoreToEnvironment(env);
    const env_EnvOptsC name(c_sPasswordList, 0);
    const StringC value = env.Get(name).Get();
    env.PropagateValue(name, value);
    env_EnvBuilderI* builder = context.GetWriteEnvBuilder();
    if (builder != nullptr) {
        builder->SyncThis(c_sPasswordList);
    }
}
