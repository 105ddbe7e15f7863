// ConfigurationIniC: the configuration of the process, over INI files.
#pragma once

#include "common/confapi/api/ConfigurationI.h"
#include "common/confapi/impl/ConfRegistryIniC.h"

class ConfigurationIniC : public ConfigurationI {
public:
    // Makes its own store.
    ConfigurationIniC();
    // Deletes the store.
    virtual ~ConfigurationIniC();
    ConfigurationIniC(const ConfigurationIniC&) = delete;
    ConfigurationIniC& operator=(const ConfigurationIniC&) = delete;

    ConfRegistryI* registry() override { return m_registry; }
    void setRemoteServer(StringC, BooleanT) override {}
    StringC getRemoteServer() override { return StringC(); }
    StringC getAlternateUserSubKey() override { return StringC(); }
    StringC getAlternateMachineSubKey() override { return StringC(); }

    // The process's object, made on the first call under a latch of its
    // own; it lives until the process ends.
    static ConfigurationIniC* instance();

    ConfRegistryIniC* m_registry;  // owned
};
