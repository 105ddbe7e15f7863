#include "common/netlib/HTTPTrace.h"

#define NETLIB_TRACE "Communication/Network/Library"

TraceClassC TrcNetlibDetailHTTP = {nullptr, NETLIB_TRACE "/Detail/HTTP"};
TraceClassC TrcNetlibDetailHTTPGet = {nullptr, NETLIB_TRACE "/Detail/HTTP/Get"};
TraceClassC TrcNetlibDetailHTTPPut = {nullptr, NETLIB_TRACE "/Detail/HTTP/Put"};
TraceClassC TrcNetlibDetailURLProxy = {nullptr, NETLIB_TRACE "/Detail/URL/Proxy"};
TraceClassC TrcNetlibDetailURLGet = {nullptr, NETLIB_TRACE "/Detail/URL/Get"};
TraceClassC TrcNetlibDetailURLPut = {nullptr, NETLIB_TRACE "/Detail/URL/Put"};
