#include "common/netlib/NetAvailabilityC.h"

#include "common/netlib/PingGroupC.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringC.h"

namespace {

// The probe over a one-host ping group.
class GroupProbeC : public NetPingProbeI {
public:
    explicit GroupProbeC(StringArrayC* p_Hosts) : m_Group(p_Hosts) {}
    void Clear() override { m_Group.ClearPingResults(); }
    BooleanT Ping(unsigned long p_TimeOut, unsigned long p_DataLength) override {
        return m_Group.DoPing(p_TimeOut, 1, p_DataLength, 127);
    }
    PingResultT Results() override {
        const PingResultT* result = m_Group.GetPingResults(0);
        return result != nullptr ? *result : PingResultT{0, 0, 0, 0, 0};
    }

private:
    PingGroupC m_Group;
};

}  // namespace

BooleanT NetAvailabilityC::IsConnected() { return 1; }

BooleanT NetAvailabilityC::IsAlive(unsigned long* p_nFlags) {
    if (p_nFlags != nullptr) {
        *p_nFlags = 3;
    }
    return 1;
}

InetAddrT NetAvailabilityC::GetNetMask(const char* /*p_Adapter*/) { return 0xFFFFFFFF; }

NetPingProbeI* NetAvailabilityC::s_TestProbe = nullptr;

uint64_t NetAvailabilityC::EstimateSpeed(NetPingProbeI& p_Probe, NetMeasureT* p_Outcome) {
    static const unsigned long c_sizes[] = {16, 1450, 950, 450, 250, 0};
    unsigned long timeout = 5000;
    bool isReceived = false;
    uint64_t sizeMin = 0, rttMin = 0, sizeMax = 0, rttMax = 0;
    for (size_t i = 0; c_sizes[i] > sizeMax; ++i) {
        p_Probe.Clear();
        PingResultT result = {0, 0, 0, 0, 0};
        for (int attempt = 0; attempt < 4; ++attempt) {
            const BooleanT sent = p_Probe.Ping(timeout, c_sizes[i]);
            if (!sent && i == 0 && attempt == 0) {
                if (p_Outcome != nullptr) *p_Outcome = NET_MEASURE_IMPOSSIBLE;
                return 0;
            }
            result = p_Probe.Results();
            if (result.received != 0) {
                isReceived = true;
                timeout = result.minRTT + 200;
            } else if (attempt > 0 || !sent) {
                break;
            }
        }
        if (result.received != 0) {
            if (i == 0) {
                sizeMin = 16;
                rttMin = result.minRTT;
                timeout = result.minRTT + 1434;
            }
            sizeMax = c_sizes[i];
            rttMax = result.minRTT;
        } else if (i == 0) {
            break;
        }
    }
    uint64_t estimate = 0;
    if (sizeMax > sizeMin && rttMax > rttMin) {
        estimate = (sizeMax - sizeMin) * 16000 / (rttMax - rttMin);
    } else if (sizeMax != 0) {
        estimate = (sizeMax * 16000 + 448000) / (rttMax != 0 ? rttMax : 1);
    }
    if (p_Outcome != nullptr) *p_Outcome = isReceived ? NET_MEASURE_ANSWERED : NET_MEASURE_NO_ANSWER;
    return isReceived && estimate == 0 ? 1 : estimate;
}

uint64_t NetAvailabilityC::ConnectionSpeed(const char* p_Host, BooleanT p_Ping,
                                           NetMeasureT* p_Outcome) {
    if (p_Outcome != nullptr) *p_Outcome = p_Ping ? NET_MEASURE_NO_ANSWER : NET_MEASURE_IMPOSSIBLE;
    if (!p_Ping && !IsConnected()) {
        return 0;
    }
    InetAddressC address(p_Host, 0);  // fills the address cache for the transactions
    if (!p_Ping || p_Host == nullptr) {
        return 0;
    }
    if (s_TestProbe != nullptr) {
        return EstimateSpeed(*s_TestProbe, p_Outcome);
    }
    StringArrayC hosts;
    hosts.add(StringC(p_Host, StringC::CC_SYS8));
    GroupProbeC probe(&hosts);
    return EstimateSpeed(probe, p_Outcome);
}
