#include "common/netlib/TransferTrace.h"

#define NETLIB_TRACE "Communication/Network/Library"

TraceClassC TrcNetlibDetailBufferedStream = {nullptr, NETLIB_TRACE "/Detail/BufferedStream"};
TraceClassC TrcNetlibBasicConnect = {nullptr, NETLIB_TRACE "/Basic/Connect"};
TraceClassC TrcNetlibBasicPersist = {nullptr, NETLIB_TRACE "/Basic/PersistentConnections"};
TraceClassC TrcNetlibDetailPersist = {nullptr, NETLIB_TRACE "/Detail/PersistentConnections"};
TraceClassC TrcNetlibDetailNetDir = {nullptr, NETLIB_TRACE "/Detail/NetDir"};
TraceClassC TrcNetlibDetailFile = {nullptr, NETLIB_TRACE "/Detail/File"};
