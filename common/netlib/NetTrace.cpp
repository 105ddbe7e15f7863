#include "common/netlib/NetTrace.h"

#define NETLIB_TRACE "Communication/Network/Library"

TraceClassC TrcNetlib = {nullptr, NETLIB_TRACE};
TraceClassC TrcNetlibBasicSelect = {nullptr, NETLIB_TRACE "/Basic/Select"};
TraceClassC TrcNetlibBasicSocket = {nullptr, NETLIB_TRACE "/Basic/Socket"};
TraceClassC TrcNetlibBasicRead = {nullptr, NETLIB_TRACE "/Basic/Read"};
TraceClassC TrcNetlibBasicWrite = {nullptr, NETLIB_TRACE "/Basic/Write"};
TraceClassC TrcNetlibBasicClose = {nullptr, NETLIB_TRACE "/Basic/Close"};
TraceClassC TrcNetlibBasicGetSockOpt = {nullptr, NETLIB_TRACE "/Basic/GetSockOpt"};
TraceClassC TrcNetlibBasicError = {nullptr, NETLIB_TRACE "/Basic/Error"};
TraceClassC TrcNetlibBasicHosts = {nullptr, NETLIB_TRACE "/Basic/Hosts"};
TraceClassC TrcNetlibBasicReadData = {nullptr, NETLIB_TRACE "/Basic/ReadData"};
TraceClassC TrcNetlibBasicWriteData = {nullptr, NETLIB_TRACE "/Basic/WriteData"};
TraceClassC TrcNetlibDetailStream = {nullptr, NETLIB_TRACE "/Detail/Stream"};
TraceClassC TrcNetlibDetailStreamRegistry = {nullptr, NETLIB_TRACE "/Detail/Stream/Registry"};
TraceClassC TrcNetlibDetailSocket = {nullptr, NETLIB_TRACE "/Detail/Socket"};
TraceClassC TrcNetlibDetailInetAddress = {nullptr, NETLIB_TRACE "/Detail/InetAddress"};
