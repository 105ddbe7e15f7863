// ConfigurationI: the process-wide configuration, handed out by
// getConfiguration of libtqmcmn.
#pragma once

#include "common/confapi/api/ConfRegistryI.h"
#include "common/string/api/StringC.h"

// The five slots are a binary interface between the deliverables; there is
// no virtual destructor (the object lives until the process ends).
class ConfigurationI {
public:
    virtual ConfRegistryI* registry() = 0;
    // Does nothing.
    virtual void setRemoteServer(StringC server, BooleanT flag) = 0;
    // The three return the empty text.
    virtual StringC getRemoteServer() = 0;
    virtual StringC getAlternateUserSubKey() = 0;
    virtual StringC getAlternateMachineSubKey() = 0;

protected:
    ~ConfigurationI() {}
};

// Exported by libtqmcmn. version must be 1 or 2 (the same object); any
// other value is a broken precondition, after which the result is null.
extern "C" ConfigurationI* getConfiguration(int version);
