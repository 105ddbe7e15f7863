/*
 * Supplies the fixed sequence in which an environment is filled, through virtual calls that a
 * derived builder overrides to do the real work. The steps left optional are neutral here: they
 * hand the environment back unchanged, and the sync operations report false.
 */
#include "envlib/env_EnvBuilderI.h"

#include "common/cmnlib/assert.h"

env_EnvironmentI& env_EnvBuilderI::Augment(env_EnvironmentI& p_Env) {
    AugmentNormalProperties(p_Env);
    // Runs after the normal properties, so a variable that both steps set keeps the security
    // value.
    AugmentSecurityProperties(p_Env);
    return AugmentUserSymbolProperties(p_Env);
}

env_EnvironmentI& env_EnvBuilderI::Augment(env_EnvironmentI& p_Env, const StringArrayC&) {
    assertFatal("Not implemented", "envbld_i", __LINE__);
    return p_Env;
}

BooleanT env_EnvBuilderI::Sync(const env_EnvironmentI&) { return 0; }

BooleanT env_EnvBuilderI::Sync(const env_EnvironmentI&, const StringArrayC&) { return 0; }

BooleanT env_EnvBuilderI::SyncThis(const StringC&) { return 0; }

env_EnvironmentI& env_EnvBuilderI::AugmentSecurityProperties(env_EnvironmentI& p_Env) {
    AugmentTrustDatabase(p_Env);
    return AugmentSingleValuedSecurityProperites(p_Env);
}

env_EnvironmentI& env_EnvBuilderI::AugmentTrustDatabase(env_EnvironmentI& p_Env) { return p_Env; }

env_EnvironmentI& env_EnvBuilderI::AugmentPreliminaryProperties(env_EnvironmentI& p_Env) {
    return p_Env;
}

env_EnvironmentI& env_EnvBuilderI::AugmentUserSymbolProperties(env_EnvironmentI& p_Env) {
    return p_Env;
}
