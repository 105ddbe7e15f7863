// Fuzzes the hardware class parsers: any bytes, cut into lines, as
// /proc/cpuinfo, /proc/partitions, ifconfig output, a routing table,
// dmidecode output and lspci and ps lines.
// Nothing may crash or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/comlib/ComServerCounterC.h"
#include "common/string/api/StringArrayC.h"
#include "tracker/trklib/HWClass_LinuxDiskDrive.h"
#include "tracker/trklib/HWClass_LinuxProcessor.h"
#include "tracker/trklib/HWClass_LinuxSystemTools.h"
#include "tracker/trklib/HWClass_UnixNetworkAdapterConfiguration.h"
#include "tracker/trklib/HWRouteTableC.h"
#include "tracker/trklib/HWToolTableC.h"
#include "tracker/trklib/SMBiosInfoC.h"

namespace {

// Feeds one array of lines to the hardware parsers in turn and aborts when a bounded result has
// more entries than there were lines. linesOf makes the array, and withProvider supplies a
// provider object for the parsers that are called on one. The live object count is compared only
// after the block holding the results has closed.
StringArrayC linesOf(const uint8_t* data, size_t size) {
    StringArrayC out;
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && data[end] != '\n') ++end;
        out.add(StringC(reinterpret_cast<const char*>(data + at), end - at, StringC::CC_LATIN1));
        // Skips the line feed, so "a\n" is one line and not two, and empty input gives an empty
        // array.
        at = end + 1;
    }
    return out;
}

// Holds one reference to a new provider while body runs, then releases it. body is a plain
// function pointer, so the lambdas passed here cannot capture; that is why they build the class
// name "C" themselves instead of using cls. T is named at each call because it cannot be deduced
// from a lambda.
template <class T>
void withProvider(void (*body)(T*, const StringArrayC&), const StringArrayC& lines) {
    T* p = new T;
    p->AddRef();
    body(p, lines);
    p->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The routing table is never run: netstat is a path that does not exist.
    static bool s_tools = [] {
        StringArrayC none;
        none.add(StringC("/nonexistent/netstat", StringC::CC_ASCII));
        HWToolTableC::SetOverride(HWToolTableC::TOOL_NETSTAT, none);
        return true;
    }();
    (void)s_tools;
    // Taken after the override is set, so whatever the override keeps for later inputs is not
    // counted as a leak.
    const long before = ComServerCounterC::GetCount();
    {
        const StringArrayC lines = linesOf(data, size);
        const StringC cls("C", StringC::CC_ASCII);
        withProvider<HWClass_LinuxProcessor>(
            [](HWClass_LinuxProcessor* p, const StringArrayC& l) {
                HWInstanceArray all;
                (void)p->AddProcessors(all, StringC("C", StringC::CC_ASCII), l);
            },
            lines);
        withProvider<HWClass_UnixNetworkAdapterConfiguration>(
            [](HWClass_UnixNetworkAdapterConfiguration* p, const StringArrayC& l) {
                HWInstanceArray all;
                (void)p->AddAdapters(all, StringC("C", StringC::CC_ASCII), l);
            },
            lines);
        const StringArrayC devices = HWClass_LinuxDiskDrive::DeviceNames(lines);
        // A line may name one device at most; lines that name none make the list shorter.
        if (devices.size() > lines.size()) abort();
        (void)HWRouteTableC::DefaultGateway(lines, cls);
        withProvider<HWClass_LinuxVideoController>(
            [](HWClass_LinuxVideoController* p, const StringArrayC& l) {
                HWInstanceArray all;
                (void)p->AddControllers(all, StringC("C", StringC::CC_ASCII), l);
            },
            lines);
        HWInstanceArray processes;
        HWClass_LinuxProcess::AddProcesses(processes, cls, lines);
        if (processes.size() > lines.size()) abort();
        SMBiosInfoC reader;
        // Parse fills the reader that getDMIValue then queries, so it has to run first.
        reader.Parse(lines);
        if (reader.m_SMBiosData.size() > lines.size()) abort();
        (void)reader.getDMIValue(1, StringC("Serial Number", StringC::CC_ASCII));
        (void)SMBiosInfoC::ChassisNameToID(lines.size() > 0 ? lines[0] : cls);
    }
    if (ComServerCounterC::GetCount() != before) abort();
    return 0;
}
