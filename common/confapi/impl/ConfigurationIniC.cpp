#include "common/confapi/impl/ConfigurationIniC.h"

#include "common/ipc/CountingLatchC.h"

ConfigurationIniC::ConfigurationIniC() : m_registry(new ConfRegistryIniC) {}

ConfigurationIniC::~ConfigurationIniC() { delete m_registry; }

ConfigurationIniC* ConfigurationIniC::instance() {
    static CountingLatchC* const s_latch = new CountingLatchC;
    static ConfigurationIniC* s_configuration = nullptr;
    s_latch->enter();
    if (s_configuration == nullptr) {
        s_configuration = new ConfigurationIniC;
    }
    ConfigurationIniC* configuration = s_configuration;
    s_latch->leave();
    return configuration;
}
