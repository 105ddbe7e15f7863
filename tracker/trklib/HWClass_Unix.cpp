/*
 * Gives the hardware classes their common base: reference counting and interface lookup in the COM
 * manner, the shared class and property names, and helpers that read files, cut lines and check or
 * convert text. The object deletes itself in the Release that drops the last reference, so a
 * counted object must live on the heap. PopulateInstance sets only the name here, and derived
 * classes build on it. The text and file helpers use nothing but their arguments.
 */
#include "tracker/trklib/HWClass_Unix.h"

#include <cstdio>
#include <cstring>

#include "common/cmnlib/assert.h"
#include "common/comlib/ComObjectSupport.h"
#include "common/error/api/ResultCodes.h"
#include "common/file/FileNameC.h"
#include "common/file/StreamReaderC.h"
#include "common/string/api/StringArrayC.h"

namespace {

const char c_className[] = "HWClass_Unix";

StringC ascii(const char* s) { return StringC(s, StringC::CC_ASCII); }

bool leapYear(long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be known to lie in 1 to 12, as it indexes the table directly.
long daysIn(long month, long year) {
    static const long c_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : c_days[month - 1];
}

// The first piece of text cut at delimiter (blanks and tabs stripped, empty
// pieces kept), with the count of pieces.
StringC firstPiece(const StringC& text, const char* delimiter, size_t* count) {
    // split hands over an array that must be deleted here, or null, which counts as no pieces;
    // deleting null does nothing.
    StringArrayC* pieces = text.split(ascii(delimiter), true, true);
    StringC first;
    *count = pieces == nullptr ? 0 : pieces->size();
    if (*count > 0) first = (*pieces)[0];
    delete pieces;
    return first;
}

}  // namespace

// These strings are built during static initialization, so a static object in another source file
// may run before they exist and must not use them in its constructor.
const StringC HWClass_Unix::c_BiosString = ascii("TQM_BIOS");
const StringC HWClass_Unix::c_ComputerSystemString = ascii("TQM_ComputerSystem");
const StringC HWClass_Unix::c_ComputerSystemProductString = ascii("TQM_ComputerSystemProduct");
const StringC HWClass_Unix::c_CDROMDriveString = ascii("TQM_CDROMDrive");
const StringC HWClass_Unix::c_DiskDriveString = ascii("TQM_DiskDrive");
const StringC HWClass_Unix::c_LogicalDiskString = ascii("TQM_LogicalDisk");
const StringC HWClass_Unix::c_NetworkAdapterString = ascii("TQM_NetworkAdapter");
const StringC HWClass_Unix::c_NetworkAdapterConfigurationString =
    ascii("TQM_NetworkAdapterConfiguration");
const StringC HWClass_Unix::c_OperatingSystemString = ascii("TQM_OperatingSystem");
const StringC HWClass_Unix::c_PhysicalMemoryString = ascii("TQM_PhysicalMemory");
const StringC HWClass_Unix::c_ProcessorString = ascii("TQM_Processor");
const StringC HWClass_Unix::c_SystemEnclosureString = ascii("TQM_SystemEnclosure");
const StringC HWClass_Unix::c_VideoControllerString = ascii("TQM_VideoController");
const StringC HWClass_Unix::c_IBMDB2String = ascii("TQM_IBM_DB2");
const StringC HWClass_Unix::c_ProcessString = ascii("TQM_Process");
const StringC HWClass_Unix::c_PropertyString = ascii("Property");
const StringC HWClass_Unix::c_NameString = ascii("Name");
const StringC HWClass_Unix::c_ValueString = ascii("Value");
const StringC HWClass_Unix::c_EvidenceString = ascii("Evidence");
const StringC HWClass_Unix::c_DescriptionString = ascii("Description");
const StringC HWClass_Unix::c_CaptionString = ascii("Caption");
const StringC HWClass_Unix::c_VersionString = ascii("Version");
const StringC HWClass_Unix::c_DeviceIDString = ascii("DeviceID");
const StringC HWClass_Unix::c_LogDevIDString = ascii("LogicalDeviceID");
const StringC HWClass_Unix::c_CurrentClockSpeedString = ascii("CurrentClockSpeed");
const StringC HWClass_Unix::c_MaxClockSpeedString = ascii("MaxClockSpeed");
const StringC HWClass_Unix::c_NumCoresString = ascii("NumberOfCores");
const StringC HWClass_Unix::c_NumCPUString = ascii("NumberOfProcessors");
const StringC HWClass_Unix::c_NumLogicalCPUString = ascii("NumberOfLogicalProcessors");

// The count starts at 0, not 1: whoever creates the object must call AddRef before any Release.
HWClass_Unix::HWClass_Unix() : m_RefCount(0) {}

HWClass_Unix::~HWClass_Unix() {}

JexResultT HWClass_Unix::QueryInterface(const JEXGUID& iid_r, void** unknown_pp) {
    if (unknown_pp == nullptr) {
        assertFatal("unknown_pp != 0", "hwunix", __LINE__);
        return toJexResult(c_errBadArgument);
    }
    // Both ids are answered with the same HWClassI pointer, so callers comparing IUnknown pointers
    // see one object. The count passed below must match the table's entries.
    HWClassI* self = this;
    const ComInterfaceT table[] = {{&IID_IUnknown, self}, {&IID_TQMHWClass, self}};
    return ComQueryInterface(c_className, iid_r, unknown_pp, table, 2);
}

JexLongT HWClass_Unix::AddRef() { return ComAddRef(m_RefCount, c_className, COM_REF_OBJECT); }

JexLongT HWClass_Unix::Release() {
    bool last = false;
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const JexLongT count = ComReleaseRef(m_RefCount, c_className, COM_REF_OBJECT, &last);
    if (last) delete this;
    return count;
}

JexResultT HWClass_Unix::PopulateInstance(HWInstanceRef p_Instance) {
    p_Instance->AddProperty(c_NameString, p_Instance->GetName());
    return 0;
}

// Maps the result 1 to a failure code and passes every other value through. The value 1 lacks the
// high bit that failures such as 0x80000001 carry.
JexResultT HWClass_Unix::AsFailure(JexResultT p_Result) {
    return p_Result == 1 ? toJexResult(c_errHWCommandFailed) : p_Result;
}

StringC HWClass_Unix::ToStringCN(const void* s, size_t n, const char* enc) {
    const char* bytes = static_cast<const char*>(s);
    // Stops at the first zero byte or after n bytes, whichever comes first, so a fixed-width field
    // that is full and has no terminator is not read past its end.
    const void* zero = std::memchr(bytes, 0, n);
    const size_t length = zero == nullptr ? n : static_cast<size_t>(static_cast<const char*>(zero) - bytes);
    StringC text(bytes, length, enc);
    text.rtrim(ascii(" \t"));
    text.ltrim(ascii(" \t"));
    return text;
}

StringC HWClass_Unix::ToIsoDateTime(const StringC& date) {
    if (date.isEmpty()) return StringC();
    size_t count = 0;
    // Only the text before the first blank counts, so "03/15/2019 10:20:00" is read as
    // "03/15/2019".
    const StringC day = firstPiece(date, " ", &count);
    StringArrayC* parts = day.split(ascii("/"), true, true);
    if (parts == nullptr || parts->size() != 3) {
        delete parts;
        return StringC();
    }
    ErrorT errs[3] = {0, 0, 0};
    const long month = (*parts)[0].asLong(&errs[0], 10);
    const long mday = (*parts)[1].asLong(&errs[1], 10);
    long year = (*parts)[2].asLong(&errs[2], 10);
    delete parts;
    if (month < 1 || month > 12 || mday < 1 || mday > 31) return StringC();
    // Two-digit years are given a century: 19 becomes 2019 and 99 becomes 1999. The years 38 to 70
    // become 2038 to 2070 and then meet the upper limit below.
    if (year >= 0 && year <= 70) {
        year += 2000;
    } else if (year >= 71 && year <= 99) {
        year += 1900;
    }
    char text[32];
    // Years outside 1970 to 2037 give a fixed limit date instead of an empty string. They return
    // ahead of the check of the day against its month, so "02/30/1950" still gives
    // "19700101T000000".
    if (year < 1970) {
        return ascii("19700101T000000");
    }
    if (year > 2037) {
        return ascii("20380101T000000");
    }
    // "02/29/2019" gives an empty string, while "02/29/2020" gives "20200229T000000".
    if (mday > daysIn(month, year)) return StringC();
    std::snprintf(text, sizeof text, "%04ld%02ld%02ldT000000", year, month, mday);
    return ascii(text);
}

// Appends to p_Lines without clearing it; lines read before a failure stay there, so the caller
// must look at the result before using them.
JexResultT HWClass_Unix::ReadLines(const StringC& p_Path, StringArrayC& p_Lines) {
    StreamReaderC* reader = StreamReaderC::openFile(FileNameC(p_Path), true, nullptr, SHARE_READ, false);
    if (reader == nullptr) return toJexResult(c_errFailure);
    StringC line;
    while (reader->readLine(line) == 0) {
        p_Lines.add(line);
    }
    // The loop ends alike at the end of the file and on a read error; only readError tells them
    // apart, and it has to be asked while the reader still exists.
    const bool readFailed = reader->readError() != 0;
    (void)reader->close();
    delete reader;
    return readFailed ? toJexResult(c_errFailure) : 0;
}

// Copies the pieces into an array returned by value, so the caller has nothing to delete; a null
// from split becomes an empty array.
StringArrayC HWClass_Unix::Fields(const StringC& p_Line, const char* p_Delimiters, bool p_KeepEmpty) {
    StringArrayC out;
    StringArrayC* pieces = p_Line.split(ascii(p_Delimiters), true, p_KeepEmpty);
    if (pieces != nullptr) out = *pieces;
    delete pieces;
    return out;
}

bool HWClass_Unix::IsNumber(const StringC& p_Text) {
    StringC text = p_Text;
    text.ltrim(ascii(" \t"));
    text.rtrim(ascii(" \t"));
    if (text.isEmpty()) return false;
    size_t scanned = 0;
    ErrorT err = 0;
    (void)text.asLong(&err, 0, &scanned);
    // The whole text must have been consumed: "12" is a number, "12 MB" is not, since the scan
    // stops before the end.
    return err == 0 && scanned == text.length();
}
