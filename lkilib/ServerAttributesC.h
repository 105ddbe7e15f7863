// ServerAttributesC: the connection speed measured for each server host,
// remembered for the rest of the process so that a host is measured once.
// Nothing is stored: every process starts empty. Used on one thread.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"
#include "common/string/api/StringMapC.h"

class ServerAttributesC {
public:
    // The instance, made on first use.
    static ServerAttributesC& GetInstance();

    // Remembers the bandwidth ("%lu") for the host, replacing an entry of
    // the same host ignoring case.
    void AddServerBandwidth(StringC p_Server, unsigned long p_Bandwidth);
    // False without an entry (p_Bandwidth untouched); for an entry that is
    // not a decimal number, false with p_Bandwidth 0.
    BooleanT GetServerBandwidth(StringC p_Server, unsigned long& p_Bandwidth);
    void RemoveServer(StringC p_Server);

    StringMapC m_ServerBandwidth;

    static ServerAttributesC* s_Server;

private:
    ServerAttributesC();
    // Makes the instance; no stored values are read.
    static void load();
};
