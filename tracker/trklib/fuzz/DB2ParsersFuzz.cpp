// Fuzzes the DB2 class's readers: any bytes, cut into lines, as db2ls
// installation and product lists, ps rows, licence output and db2users
// values. Nothing may crash or leak.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/comlib/ComServerCounterC.h"
#include "common/string/api/StringArrayC.h"
#include "tracker/trklib/HWClass_UnixIBMDB2.h"

// Cuts the input into lines once and hands the same array to the DB2 readers in turn, aborting
// when a list comes back longer than its lines allow. The work sits in an inner block, so its
// locals are destroyed before the live object count is compared with the one taken at the start.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const long before = ComServerCounterC::GetCount();
    {
        StringArrayC lines;
        size_t at = 0;
        while (at < size) {
            size_t end = at;
            while (end < size && data[end] != '\n') ++end;
            lines.add(StringC(reinterpret_cast<const char*>(data + at), end - at, StringC::CC_LATIN1));
            // Steps over the line feed: "a\n\nb" gives "a", an empty line and "b", while a final
            // line feed adds no line.
            at = end + 1;
        }
        HWInstanceArray installs;
        std::string detail;
        (void)HWClass_UnixIBMDB2::ReadInstallations(lines, installs, &detail);
        if (installs.size() > lines.size()) abort();
        HWClass_UnixIBMDB2* db2 = new HWClass_UnixIBMDB2;
        db2->AddRef();
        HWInstanceArray products;
        HWInstanceRef inst(new HWInstance(StringC("TQM_IBM_DB2", StringC::CC_ASCII),
                                          StringC("/opt/a", StringC::CC_ASCII), StringC()));
        (void)db2->ParseInstallationSpecificDB2ls(products, inst, lines);
        // Gives back the reference taken above; a provider still held would show in the final
        // count.
        db2->Release();
        if (products.size() > lines.size()) abort();
        for (char sep : {' ', ':'}) {
            if (HWClass_UnixIBMDB2::ReadOwners(lines, sep, nullptr).size() > lines.size()) abort();
        }
        HWInstanceArray licences;
        HWClass_UnixIBMDB2::ReadLicences("owner", lines, licences);
        // The bound here is one entry more than the lines, so empty input may still give one
        // licence.
        if (licences.size() > lines.size() + 1) abort();
        std::string password;
        (void)HWClass_UnixIBMDB2::PickPassword("owner", lines, &password);
        (void)HWClass_UnixIBMDB2::ProtectTimeOfDay(std::string(reinterpret_cast<const char*>(data), size));
    }
    if (ComServerCounterC::GetCount() != before) abort();
    return 0;
}
