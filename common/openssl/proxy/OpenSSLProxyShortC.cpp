#include "common/openssl/proxy/OpenSSLProxyShortC.h"

OpenSSLProxyShortC::~OpenSSLProxyShortC() {}
