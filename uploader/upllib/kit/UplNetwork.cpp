/*
 * Forwards reachability, rate and upload calls to the library classes and hands their results
 * back. A ConnectionT owns one SxkUploaderC from construction to destruction, and both Connect and
 * UploadFile act on it.
 */
#include "uploader/upllib/UplNetwork.h"

#include "common/string/api/Sys8C.h"
#include "lkilib/lki_FileRetrieverC.h"
#include "lkilib/lki_NetControlC.h"
#include "sxklib/SxkUploaderC.h"

namespace uplnet {

ErrorT CheckReachable(const StringC& p_Url, BooleanT& p_Reachable, uint64_t& p_Speed) {
    (void)lki_FileRetrieverC::Initialize();
    const Sys8C url(p_Url);
    // The library fills a U64BitT, and a reference binds only to its exact type, hence the copy
    // into p_Speed.
    U64BitT speed = 0;
    const ErrorT result = lki_NetControlC::Instance().IsReachableURL(url.value(), p_Reachable, speed);
    p_Speed = speed;
    // Pairs with Initialize above, and runs whether or not the check succeeded.
    lki_FileRetrieverC::Terminate();
    return result;
}

ErrorT CalculateMaxRate(const StringC& p_Speed, const StringC& p_HighSpeed, const StringC& p_LowUsage,
                        const StringC& p_HighUsage, StringC& p_MaxRate) {
    return lki_FileRetrieverC::CalculateMaxRate(p_Speed, p_HighSpeed, p_LowUsage, p_HighUsage, p_MaxRate);
}

ConnectionT::ConnectionT(const StringC& p_Location) : m_uploader(new SxkUploaderC(p_Location)) {}

ConnectionT::~ConnectionT() { delete m_uploader; }

ErrorT ConnectionT::Connect(const StringC& p_User, const StringC& p_Password, const StringC& p_Proxy,
                            int p_Retries, uint64_t p_MaxRate, uint64_t p_Timeout) {
    return m_uploader->Connect(p_User, p_Password, p_Proxy, p_Retries, p_MaxRate, p_Timeout);
}

ErrorT ConnectionT::UploadFile(const StringC& p_File, int p_Fd) {
    return m_uploader->UploadFile(p_File, p_Fd);
}

}  // namespace uplnet
