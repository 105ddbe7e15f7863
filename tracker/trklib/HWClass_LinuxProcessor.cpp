/*
 * Turns the lines of /proc/cpuinfo into processor instances in two steps. readRecords cuts the
 * lines into blocks, keeps each block's keys in its property map and files blocks with a physical
 * id under that id. AddProcessors then picks the first block of each package, or every block when
 * no physical id was seen. The records own the blocks, while the package map and the chosen list
 * hold plain pointers to them, so the records must outlive both.
 */
#include "tracker/trklib/HWClass_LinuxProcessor.h"

#include <map>
#include <memory>
#include <vector>

#include "common/string/api/ArgListC.h"
#include "common/string/api/StringArrayC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

StringC number(LongLongT value) {
    return StringC::format(ascii("%lld"), ArgListC(value));
}

// Each block is allocated on its own, so the plain pointers to it stay good when the vector grows
// and moves its elements.
typedef std::vector<std::unique_ptr<HWClass_LinuxProcessor::cpuinfo>> RecordsT;

// The key and value of a "key : value" line: the value is everything after
// the first ':' (model names may hold colons). False for a line without one.
bool keyAndValue(const StringC& line, StringC* key, StringC* value) {
    const ssize_t colon = line.find(static_cast<UCS4T>(':'));
    if (colon < 0) return false;
    *key = line.substr(0, colon);
    *value = line.substr(static_cast<size_t>(colon) + 1);
    // The file pads its keys with tabs; untrimmed, "physical id" with a trailing tab would match
    // no lookup.
    const StringC white = ascii(" \t");
    key->ltrim(white);
    key->rtrim(white);
    value->ltrim(white);
    value->rtrim(white);
    return true;
}

// Cuts the lines into records; packages maps a physical id to its blocks.
void readRecords(const StringArrayC& lines, RecordsT& records,
                 std::map<long, std::vector<HWClass_LinuxProcessor::cpuinfo*>>& packages) {
    HWClass_LinuxProcessor::cpuinfo* current = nullptr;
    const StringC processor = ascii("processor");
    const StringC physicalId = ascii("physical id");
    for (size_t i = 0; i < lines.size(); ++i) {
        StringC key;
        StringC value;
        // Blank lines have no colon and are skipped here, so they do not end a block; only the
        // next numbered "processor" line does.
        if (!keyAndValue(lines[i], &key, &value)) continue;
        // Some ARM kernels print "Processor : <model>" once at the top; only
        // a numbered "processor" line opens a block.
        if (key.equalCI(processor) && HWClass_Unix::IsNumber(value)) {
            records.emplace_back(new HWClass_LinuxProcessor::cpuinfo);
            current = records.back().get();
            current->processor = static_cast<int>(value.asLong());
        } else if (key.equalCI(physicalId) && current != nullptr) {
            current->physical_id = static_cast<int>(value.asLong());
            // Blocks are filed in file order, so the front of each list is the package's first
            // block.
            packages[current->physical_id].push_back(current);
        }
        // Lines ahead of the first numbered block have no record to go to and are dropped.
        if (current != nullptr) current->propMap.set(key, value);
    }
}

}  // namespace

StringC HWClass_LinuxProcessor::CpuInfoFile() { return ascii("/proc/cpuinfo"); }

JexResultT HWClass_LinuxProcessor::GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                                                const PropertyMap&) {
    StringArrayC lines;
    const JexResultT read = ReadLines(CpuInfoFile(), lines);
    if (read != 0) return read;
    return AddProcessors(p_Inventory, p_Class, lines);
}

JexResultT HWClass_LinuxProcessor::AddProcessors(HWInstanceArray& p_Inventory,
                                                 const StringC& p_Class,
                                                 const StringArrayC& p_Lines) {
    RecordsT records;
    std::map<long, std::vector<cpuinfo*>> packages;
    readRecords(p_Lines, records, packages);
    std::vector<cpuinfo*> chosen;
    if (!packages.empty()) {
        // Physical ids 0, 0, 1, 1 over four blocks give two instances, from the first and the
        // third block. Once a package is known, a block without a physical id is not reported.
        for (auto& package : packages) chosen.push_back(package.second.front());
    } else {
        for (auto& record : records) chosen.push_back(record.get());
    }
    const bool packaged = !packages.empty();
    JexResultT result = 0;
    for (cpuinfo* r : chosen) {
        const PropertyMap& p = r->propMap;
        const StringC model = p.get(ascii("model name"));
        HWInstanceRef instance = new HWInstance(p_Class, model, StringC());
        result = PopulateInstance(instance);
        // The block's one clock reading serves as both the current and the maximum speed.
        const StringC mhz = number(p.get(ascii("cpu MHz")).asLongLong());
        instance->AddProperty(c_DescriptionString, model);
        instance->AddProperty(c_CurrentClockSpeedString, mhz);
        instance->AddProperty(c_MaxClockSpeedString, mhz);
        instance->AddProperty(ascii("L2CacheSize"), number(p.get(ascii("cache size")).asLongLong()));
        const StringC stepping = p.get(ascii("stepping"));
        instance->AddProperty(c_VersionString,
                              StringC::format(ascii("Model %s, Stepping %s"),
                                              ArgListC(p.get(ascii("model"))) << stepping));
        instance->AddProperty(ascii("Stepping"), stepping);
        // "siblings" and "cpu cores" count for the whole package, so its first block can speak for
        // all the others. Without packages each instance is a single logical processor, hence the
        // fixed "1".
        if (packaged) {
            instance->AddProperty(ascii("Manufacturer"), p.get(ascii("vendor_id")));
            instance->AddProperty(ascii("ProcessorId"), p.get(ascii("physical id")));
            instance->AddProperty(c_NumLogicalCPUString, p.get(ascii("siblings")));
            instance->AddProperty(c_NumCoresString, p.get(ascii("cpu cores")));
        } else {
            instance->AddProperty(c_NumLogicalCPUString, ascii("1"));
            instance->AddProperty(c_NumCoresString, ascii("1"));
        }
        p_Inventory.add(instance);
    }
    return result;
}
