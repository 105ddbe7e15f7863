#include "common/netlib/TlsTrace.h"

#define NETLIB_SSL_TRACE "Communication/Network/Library"

TraceClassC TrcNetlibBasicSSL = {nullptr, NETLIB_SSL_TRACE "/Basic/SSL"};
TraceClassC TrcNetlibDetailSSL = {nullptr, NETLIB_SSL_TRACE "/Detail/SSL/Stream"};
TraceClassC TrcNetlibDetailSSLData = {nullptr, NETLIB_SSL_TRACE "/Detail/SSL/Stream/Data"};
