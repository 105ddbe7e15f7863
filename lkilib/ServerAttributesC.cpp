/*
 * Keeps a number per host as decimal text in one string map, reached through a single object that
 * is made on first use. Adding, looking up and removing all work on that map.
 */
#include "lkilib/ServerAttributesC.h"

#include <string>

#include "common/string/api/StringMapElementC.h"

ServerAttributesC* ServerAttributesC::s_Server = nullptr;

ServerAttributesC::ServerAttributesC() : m_ServerBandwidth(1) {}

void ServerAttributesC::load() { s_Server = new ServerAttributesC(); }

ServerAttributesC& ServerAttributesC::GetInstance() {
    if (s_Server == nullptr) {
        load();
    }
    return *s_Server;
}

void ServerAttributesC::AddServerBandwidth(StringC p_Server, unsigned long p_Bandwidth) {
    const StringC value(std::to_string(p_Bandwidth).c_str(), StringC::CC_ASCII);
    // put hands back the entry it displaced, which is freed here.
    delete m_ServerBandwidth.put(new StringMapElementC(p_Server, value));
}

BooleanT ServerAttributesC::GetServerBandwidth(StringC p_Server, unsigned long& p_Bandwidth) {
    const StringMapElementC* entry = m_ServerBandwidth.get(p_Server);
    if (entry == nullptr) {
        return 0;
    }
    ErrorT error = 0;
    // A bandwidth of 56000 was stored as "56000" and is read back in base 10.
    const long value = entry->m_value.asLong(&error, 10);
    p_Bandwidth = error == 0 ? static_cast<unsigned long>(value) : 0;
    return error == 0 ? 1 : 0;
}

void ServerAttributesC::RemoveServer(StringC p_Server) { m_ServerBandwidth.destroy(p_Server); }
