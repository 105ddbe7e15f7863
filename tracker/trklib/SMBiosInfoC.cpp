/*
 * Turns dmidecode's text output into a list of records and answers lookups by structure type and
 * label. DMIDecode tries the tools in turn, DMIDecodeRun hands the lines of the first that
 * succeeds to Parse, and findDMI and getDMIValue search what Parse stored. The outcome of the run
 * is kept beside the records, so Failure can report the same reason to each later caller.
 */
#include "tracker/trklib/SMBiosInfoC.h"

#include "common/error/api/ResultCodes.h"
#include "common/process/CommandLineC.h"
#include "common/string/api/StringArrayC.h"
#include "tracker/trklib/HWToolTableC.h"

namespace {

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

// The position of a name is the number ChassisNameToID returns, so the order must not change:
// "Laptop" stands at index 9 and gives 9. The "0" entry keeps the names that follow at their
// numbers.
const char* const c_chassisNames[] = {
    "0", "Other", "Unknown", "Desktop", "Low Profile Desktop", "Pizza Box", "Mini Tower", "Tower",
    "Portable", "Laptop", "Notebook", "Hand Held", "Docking Station", "All In One", "Sub Notebook",
    "Space-saving", "Lunch Box", "Main Server Chassis", "Expansion Chassis", "Sub Chassis",
    "Bus Expansion Chassis", "Peripheral Chassis", "RAID Chassis", "Rack Mount Chassis",
    "Sealed-case PC", "Multi-system", "CompactPCI", "AdvancedTCA", "Blade", "Blade Enclosing"};

// "DMI type " is nine characters long, so "DMI type 17" yields 17. Callers check that prefix
// first.
int typeOf(const StringC& piece) { return static_cast<int>(piece.substr(9).asLong(nullptr, 0)); }

}  // namespace

StringC stripWhite(StringC p_Val) {
    const StringC white = ascii(" \t\n\r");
    p_Val.ltrim(white);
    p_Val.rtrim(white);
    return p_Val;
}

SMBiosDataC::SMBiosDataC(StringC p_Handle) : m_DMIType(-1), m_Handle(p_Handle), m_Title(ascii("none")) {}

SMBiosDataC::~SMBiosDataC() {}

SMBiosInfoC::SMBiosInfoC() : m_IsValid(false), m_Result(toJexResult(c_errNoInterface)), m_NotStarted(false) {}

SMBiosInfoC& SMBiosInfoC::Instance() {
    // The static's initialiser runs once even when several threads arrive together; the others
    // wait for it. The reader is never deleted, so references to it stay good during process exit.
    static SMBiosInfoC* s_reader = [] {
        SMBiosInfoC* reader = new SMBiosInfoC;
        reader->m_IsValid = reader->DMIDecode() == 0;
        return reader;
    }();
    return *s_reader;
}

JexResultT SMBiosInfoC::Failure() const {
    if (m_IsValid) return 0;
    // Every class that asks learns why the one run of the tool failed.
    if (!m_Cause.empty()) HWClass_Unix::NoteCommandFailure(m_Cause, !m_NotStarted);
    return HWClass_Unix::AsFailure(m_Result);
}

SMBiosDataT SMBiosInfoC::findDMI(int p_DMIType) const {
    for (size_t i = 0; i < m_SMBiosData.size(); ++i) {
        if (m_SMBiosData[i]->getDMIType() == p_DMIType) return m_SMBiosData[i];
    }
    return SMBiosDataT();
}

StringC SMBiosInfoC::getDMIValue(int p_DMIType, StringC p_Name) const {
    const SMBiosDataT record = findDMI(p_DMIType);
    // A missing structure and a missing label both give the empty text, so a caller cannot tell
    // them apart here.
    return record ? record->getProperty(p_Name) : StringC();
}

int SMBiosInfoC::ChassisNameToID(StringC p_Name) {
    const int count = static_cast<int>(sizeof c_chassisNames / sizeof c_chassisNames[0]);
    for (int i = 0; i < count; ++i) {
        if (p_Name.equalCI(ascii(c_chassisNames[i]))) return i;
    }
    return 2;
}

JexResultT SMBiosInfoC::DMIDecode() {
    JexResultT result = toJexResult(c_errNoInterface);
    const StringArrayC tools = HWToolTableC::Existing(HWToolTableC::TOOL_DMIDECODE);
    // The loop ends at the first success. If all tools fail, the last one's result is kept; with
    // no tool at all, the initial c_errNoInterface remains.
    for (size_t i = 0; i < tools.size() && result != 0; ++i) {
        result = DMIDecodeRun(tools[i]);
    }
    m_Result = result;
    m_NotStarted = result != 0 && HWClass_Unix::CommandNotStarted();
    m_Cause = result != 0 ? HWClass_Unix::TakeCommandFailure() : std::string();
    return result;
}

JexResultT SMBiosInfoC::DMIDecodeRun(StringC p_CmdPath) {
    CommandLineC cmd(StringArrayC{});
    cmd.AddArg(p_CmdPath);
    StringArrayC lines;
    const JexResultT result = HWClass_Unix::RunCommand(cmd, lines);
    if (result != 0) return result;
    Parse(lines);
    return 0;
}

void SMBiosInfoC::Parse(const StringArrayC& p_Lines) {
    m_SMBiosData.destroyAll();
    // Borrowed from the reference held in m_SMBiosData, and null until the first handle line.
    // Labelled lines before that are dropped.
    SMBiosDataC* current = nullptr;
    bool titleExpected = false;
    const StringC handle = ascii("Handle ");
    const StringC dmiType = ascii("DMI type ");
    for (size_t i = 0; i < p_Lines.size(); ++i) {
        const StringC line = stripWhite(p_Lines[i]);
        if (line.isEmpty() || line.startsWith(ascii("#"))) continue;
        if (line.startsWith(handle)) {
            // For "Handle 0x0011, DMI type 17, 84 bytes", substr(7) leaves "0x0011" as the handle.
            // The type stays -1 unless the second piece begins with the type prefix.
            const StringArrayC pieces = HWClass_Unix::Fields(line, ",", true);
            SMBiosDataT record = new SMBiosDataC(pieces.size() > 0 ? pieces[0].substr(7) : StringC());
            if (pieces.size() > 1 && pieces[1].startsWith(dmiType)) record->setDMIType(typeOf(pieces[1]));
            m_SMBiosData.add(record);
            current = record.obj();
            titleExpected = true;
        } else if (titleExpected) {
            if (current == nullptr) continue;
            // The type may also stand on its own line after the handle. titleExpected then stays
            // set, because the title is still to come.
            if (line.startsWith(dmiType)) {
                const StringArrayC pieces = HWClass_Unix::Fields(line, ",", true);
                current->setDMIType(typeOf(pieces[0]));
            } else {
                current->setTitle(line);
                titleExpected = false;
            }
        } else {
            // Only the first colon splits the line: "Bus Address: 0000:00:02.0" keeps
            // "0000:00:02.0" as its value. Lines with no colon, or with nothing before it, are
            // skipped.
            const ssize_t colon = line.find(static_cast<UCS4T>(':'));
            if (current == nullptr || colon <= 0) continue;
            current->addProperty(stripWhite(line.substr(0, colon)),
                                 stripWhite(line.substr(static_cast<size_t>(colon) + 1)));
        }
    }
}
