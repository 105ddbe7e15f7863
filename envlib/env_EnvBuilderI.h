// The base of the objects that fill an environment with built-in values.
// Every augmenting operation returns the environment it receives.
#pragma once

#include "common/string/api/BasicTypes.h"

class StringC;
class StringArrayC;
class env_EnvironmentI;
class lsc_TrustDatabaseC;

class env_EnvBuilderI {
  public:
    // Slot order is part of the binary contract between deliverables.
    virtual ~env_EnvBuilderI() {}
    // Normal, then security, then user-symbol properties.
    virtual env_EnvironmentI& Augment(env_EnvironmentI& p_Env);
    // Only the named variables; the base has no such form (broken invariant).
    virtual env_EnvironmentI& Augment(env_EnvironmentI& p_Env, const StringArrayC& p_Names);
    // The base writes nothing back: false.
    virtual BooleanT Sync(const env_EnvironmentI& p_Env);
    virtual BooleanT Sync(const env_EnvironmentI& p_Env, const StringArrayC& p_Names);
    virtual BooleanT SyncThis(const StringC& p_Name);
    virtual env_EnvironmentI& AugmentNormalProperties(env_EnvironmentI& p_Env) = 0;
    // The trust database, then the single-valued security properties.
    virtual env_EnvironmentI& AugmentSecurityProperties(env_EnvironmentI& p_Env);
    virtual env_EnvironmentI& AugmentSingleValuedSecurityProperites(env_EnvironmentI& p_Env) = 0;
    virtual env_EnvironmentI& AugmentTrustDatabase(env_EnvironmentI& p_Env);
    virtual void AddTrustedLocations(lsc_TrustDatabaseC* p_Database) = 0;
    virtual void AddExcludedLocations(lsc_TrustDatabaseC* p_Database) = 0;
    virtual env_EnvironmentI& AugmentPreliminaryProperties(env_EnvironmentI& p_Env);
    virtual env_EnvironmentI& AugmentUserSymbolProperties(env_EnvironmentI& p_Env);
};
