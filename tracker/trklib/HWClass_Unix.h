// HWClass_Unix: the base of every built-in Unix and Linux hardware class
// provider: its reference counting and interface query, the default
// PopulateInstance, and the shared helpers for running a tool and turning
// fixed-width fields and month/day/year dates into text.
#pragma once

#include <cstddef>
#include <string>

#include "common/containr/AtomicM.h"
#include "common/string/api/BasicTypes.h"
#include "tracker/trklib/HWClassI.h"

class CommandLineC;
class StringArrayC;

class HWClass_Unix : public HWClassI {
public:
    static const StringC c_BiosString;                      // "TQM_BIOS"
    static const StringC c_ComputerSystemString;            // "TQM_ComputerSystem"
    static const StringC c_ComputerSystemProductString;     // "TQM_ComputerSystemProduct"
    static const StringC c_CDROMDriveString;                // "TQM_CDROMDrive"
    static const StringC c_DiskDriveString;                 // "TQM_DiskDrive"
    static const StringC c_LogicalDiskString;               // "TQM_LogicalDisk"
    static const StringC c_NetworkAdapterString;            // "TQM_NetworkAdapter"
    static const StringC c_NetworkAdapterConfigurationString;  // "TQM_NetworkAdapterConfiguration"
    static const StringC c_OperatingSystemString;           // "TQM_OperatingSystem"
    static const StringC c_PhysicalMemoryString;            // "TQM_PhysicalMemory"
    static const StringC c_ProcessorString;                 // "TQM_Processor"
    static const StringC c_SystemEnclosureString;           // "TQM_SystemEnclosure"
    static const StringC c_VideoControllerString;           // "TQM_VideoController"
    static const StringC c_IBMDB2String;                    // "TQM_IBM_DB2"
    static const StringC c_ProcessString;                   // "TQM_Process"
    static const StringC c_PropertyString;                  // "Property"
    static const StringC c_NameString;                      // "Name"
    static const StringC c_ValueString;                     // "Value"
    static const StringC c_EvidenceString;                  // "Evidence"
    static const StringC c_DescriptionString;               // "Description"
    static const StringC c_CaptionString;                   // "Caption"
    static const StringC c_VersionString;                   // "Version"
    static const StringC c_DeviceIDString;                  // "DeviceID"
    static const StringC c_LogDevIDString;                  // "LogicalDeviceID"
    static const StringC c_CurrentClockSpeedString;         // "CurrentClockSpeed"
    static const StringC c_MaxClockSpeedString;             // "MaxClockSpeed"
    static const StringC c_NumCoresString;                  // "NumberOfCores"
    static const StringC c_NumCPUString;                    // "NumberOfProcessors"
    static const StringC c_NumLogicalCPUString;             // "NumberOfLogicalProcessors"

    HWClass_Unix();

    // IID_IUnknown and IID_TQMHWClass; 0x80000003 otherwise. A null
    // out-pointer is a broken invariant (0x80000006 when continued).
    JexResultT QueryInterface(const JEXGUID& iid_r, void** unknown_pp) override;
    JexLongT AddRef() override;
    // The Release that reaches 0 deletes the provider.
    JexLongT Release() override;
    // "Name" = the instance's own name; 0.
    JexResultT PopulateInstance(HWInstanceRef p_Instance) override;

    // Runs p_CmdLine, whose program must be an absolute path, with its
    // input on the null device (its error output is kept for the reason of
    // a failure, see NoteCommandFailure) and appends the lines of its
    // standard output to p_Output. 0 after exit status 0. Failures, with
    // nothing appended: 0xE0000002 for a relative or missing program (the
    // search path is never used), the start's errno code, 0xE1AC0004 when
    // the child outlived ProcessC's time-out (its group is killed),
    // c_errHWOutputLimit when it wrote more than OutputLimit() bytes (its
    // group is killed), the signal's code when a signal ended it. A
    // non-zero exit status gives 1, which is below 0x80000000: providers
    // pass results on through AsFailure.
    static JexResultT RunCommand(const CommandLineC& p_CmdLine, StringArrayC& p_Output);
    // Runs p_CmdLine as username through su (RunBySuC), every word quoted
    // for the user's shell, the password typed only at su's prompt; appends
    // the collected lines (also those before a failure) to p_Output.
    // Returns the exit status 0 to 255 or RunBySuC's negative result,
    // widened with its sign.
    static JexResultT RunCommandImpersonate(const CommandLineC& p_CmdLine, StringArrayC& p_Output,
                                            const StringC& username, const StringC& password);
    // A shell word that the shell reads back as text: single quotes, a
    // quote inside written as '\''.
    static std::string ShellQuote(const std::string& p_Word);
    // Why the last failed command of this thread failed ("'/usr/sbin/dmidecode'
    // ended with exit status 1: /dev/mem: No such file or directory": the
    // program, its exit status and the first lines of its error output, or
    // the time-out, the output cap, the failed start); RunCommand notes it,
    // Take hands it over once. Empty when none failed since the last Take.
    // p_Started false: the tool is missing or could not be started, which
    // the terminal hears too.
    static void NoteCommandFailure(const std::string& p_Text, bool p_Started = true);
    static std::string TakeCommandFailure();
    // Whether the failure noted last was a tool that is missing or could
    // not be started; read before TakeCommandFailure.
    static bool CommandNotStarted();
    // RunCommand's 1 as c_errHWCommandFailed; other results unchanged.
    static JexResultT AsFailure(JexResultT p_Result);
    // The bytes RunCommand keeps of one child's output (64 MiB unless set).
    static void SetOutputLimit(size_t p_Bytes);
    static size_t OutputLimit();

    // Appends the lines of a text file (encoding from a byte-order mark,
    // else system-8); 0x80000001 when it cannot be opened or read.
    static JexResultT ReadLines(const StringC& p_Path, StringArrayC& p_Lines);
    // The fields of line cut at any of delimiters, blanks and tabs stripped
    // from each; empty fields kept when keepEmpty.
    static StringArrayC Fields(const StringC& p_Line, const char* p_Delimiters, bool p_KeepEmpty);
    // Whether text is a whole number as StringC::asLong reads it with radix 0.
    static bool IsNumber(const StringC& p_Text);

    // At most n bytes of s up to the first zero byte, decoded as enc, with
    // blanks and tabs stripped from both ends.
    static StringC ToStringCN(const void* s, size_t n, const char* enc);
    // A month/day/year date (time after a blank ignored; years to 70 are
    // 20xx, 71 to 99 19xx) as YYYYMMDDT000000, clamped to 1970-01-01 and
    // 2038-01-01; the empty text for anything else.
    StringC ToIsoDateTime(const StringC& date);

    AtomicM<unsigned long> m_RefCount;

protected:
    virtual ~HWClass_Unix();
};

// A command ran and ended with a non-zero exit status.
constexpr ErrorT c_errHWCommandFailed = 0xE0BD0141;
// A command wrote more than HWClass_Unix::OutputLimit() bytes.
constexpr ErrorT c_errHWOutputLimit = 0xE0BD0142;
