/*
 * Reports physical memory from the sysinfo call, and video controllers and processes from the
 * output of external tools. The two tool classes work alike: they take the tool's path from the
 * tool table, fail when it is empty, run the tool through runTool and hand its lines to a separate
 * method that only parses. Nothing is added to the inventory when the tool fails.
 */
#include "tracker/trklib/HWClass_LinuxSystemTools.h"

#include <sys/sysinfo.h>

#include <cstring>
#include <initializer_list>

#include "common/error/api/ResultCodes.h"
#include "common/process/CommandLineC.h"
#include "common/string/api/ArgListC.h"
#include "common/string/api/StringArrayC.h"
#include "tracker/trklib/HWToolTableC.h"
#include "tracker/trklib/SMBiosInfoC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// ps prints each process on one line of at most this many characters: the
// user (50 wide), a blank and the first 256 characters of the command line,
// enough for any program's path. However long the command lines of one
// user's processes, their lines stay far below the output cap, so they can
// neither blank the class nor push another user's processes out of it.
const char* const c_psLineWidth = "307";

// Runs the tool with each argument added separately. AsFailure turns the result 1, a non-zero
// exit, into a failure code, so callers can pass on whatever is not 0.
JexResultT runTool(const StringC& path, std::initializer_list<const char*> args, StringArrayC& out) {
    CommandLineC cmd(StringArrayC{});
    cmd.AddArg(path);
    for (const char* a : args) cmd.AddArg(ascii(a));
    return HWClass_Unix::AsFailure(HWClass_Unix::RunCommand(cmd, out));
}

}  // namespace

JexResultT HWClass_LinuxPhysicalMemory::GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                                                     const PropertyMap&) {
    HWInstanceRef instance = new HWInstance(p_Class, ascii("Physical Memory"), StringC());
    struct sysinfo sys;
    std::memset(&sys, 0, sizeof sys);
    const bool known = sysinfo(&sys) == 0;
    if (known) {
        // totalram counts units of mem_unit bytes. It is widened before the multiplication because
        // unsigned long may have only 32 bits: 2097152 units of 4096 bytes are 8589934592 bytes,
        // which would not fit.
        const ULongLongT bytes = static_cast<ULongLongT>(sys.totalram) * sys.mem_unit;
        instance->AddProperty(ascii("Capacity"), StringC::format(ascii("%llu"), ArgListC(bytes)));
    }
    // The instance is added even when sysinfo failed, so the caller can receive an entry and a
    // failure code together.
    p_Inventory.add(instance);
    return known ? 0 : toJexResult(c_errFailure);
}

StringC HWClass_LinuxVideoController::Lspci() { return HWToolTableC::Path(HWToolTableC::TOOL_LSPCI); }

JexResultT HWClass_LinuxVideoController::GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                                                      const PropertyMap&) {
    const StringC lspci = Lspci();
    if (lspci.isEmpty()) return toJexResult(c_errFailure);
    StringArrayC lines;
    const JexResultT ran = runTool(lspci, {}, lines);
    if (ran != 0) return ran;
    return AddControllers(p_Inventory, p_Class, lines);
}

JexResultT HWClass_LinuxVideoController::AddControllers(HWInstanceArray& p_Inventory,
                                                        const StringC& p_Class,
                                                        const StringArrayC& p_Lines) {
    const StringC marker = ascii("VGA compatible controller: ");
    JexResultT result = 0;
    for (size_t i = 0; i < p_Lines.size(); ++i) {
        const StringC& line = p_Lines[i];
        // lspci lines start with the bus address: a find at 0 is no device.
        const ssize_t at = line.find(marker);
        if (at <= 0) continue;
        // The search starts at the marker to pass over the colon in the bus address. In "00:02.0
        // VGA compatible controller: Maker Model" the marker is at 8, and the description is
        // "Maker Model". The marker holds a colon itself, so one is found each time.
        const ssize_t colon = line.find(static_cast<UCS4T>(':'), at);
        const StringC description = stripWhite(line.substr(static_cast<size_t>(colon) + 1));
        HWInstanceRef instance = new HWInstance(p_Class, description, StringC());
        result = PopulateInstance(instance);
        instance->AddProperty(c_NameString, description);
        p_Inventory.add(instance);
    }
    return result;
}

JexResultT HWClass_LinuxProcess::GetInventory(HWInstanceArray& p_Inventory, StringC p_Class,
                                              const PropertyMap&) {
    const StringC ps = HWToolTableC::Path(HWToolTableC::TOOL_PS);
    if (ps.isEmpty()) return toJexResult(c_errFailure);
    StringArrayC lines;
    const JexResultT ran = runTool(ps, {"-eo", "user:50,cmd", "--width", c_psLineWidth}, lines);
    if (ran != 0) return ran;
    AddProcesses(p_Inventory, p_Class, lines);
    return 0;
}

void HWClass_LinuxProcess::AddProcesses(HWInstanceArray& p_Inventory, const StringC& p_Class,
                                        const StringArrayC& p_Lines) {
    for (size_t i = 0; i < p_Lines.size(); ++i) {
        // Empty pieces are dropped because ps pads the user column with blanks. "root", the
        // padding and "/sbin/init splash" give the fields "root", "/sbin/init" and "splash", of
        // which the first two are used.
        const StringArrayC fields = Fields(p_Lines[i], " ", false);
        // Skips the heading line of ps, and lines without a command, where fields[1] would not
        // exist.
        if (fields.size() < 2 || fields[0] == ascii("USER")) continue;
        HWInstanceRef instance = new HWInstance(p_Class, fields[1], StringC());
        instance->AddProperty(ascii("User"), fields[0]);
        p_Inventory.add(instance);
    }
}
