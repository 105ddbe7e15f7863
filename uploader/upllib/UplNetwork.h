// What one upload attempt asks of the network layer before it connects:
// whether the location is reachable and how fast, and the rate limit that
// speed gives; then the connection itself.
#pragma once

#include <cstdint>

#include "common/error/api/ErrorTypes.h"
#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class SxkUploaderC;

namespace uplnet {

// Reachability and speed (bits per second) of the location, with the
// network layer started around the test; the test's own failure result.
ErrorT CheckReachable(const StringC& p_Url, BooleanT& p_Reachable, uint64_t& p_Speed);
// The rate limit (bytes per second, text) of the speed and the usage
// preferences; p_MaxRate unchanged unless the result is 0.
ErrorT CalculateMaxRate(const StringC& p_Speed, const StringC& p_HighSpeed, const StringC& p_LowUsage,
                        const StringC& p_HighUsage, StringC& p_MaxRate);

// One connection to an upload location through the kit uploader; the
// connection ends when the object goes.
class ConnectionT {
public:
    explicit ConnectionT(const StringC& p_Location);
    ~ConnectionT();
    ConnectionT(const ConnectionT&) = delete;
    ConnectionT& operator=(const ConnectionT&) = delete;

    // The kit uploader's results.
    ErrorT Connect(const StringC& p_User, const StringC& p_Password, const StringC& p_Proxy, int p_Retries,
                   uint64_t p_MaxRate, uint64_t p_Timeout);
    // The open file p_Fd (not owned), sent under its name p_File in the
    // source folder.
    ErrorT UploadFile(const StringC& p_File, int p_Fd);

private:
    ::SxkUploaderC* m_uploader;  // owned
};

}  // namespace uplnet
