// SMBiosInfoC: the machine's SMBIOS structures as dmidecode prints them,
// read once per process and looked up by type; SMBiosDataC is one
// structure with its title and labelled values.
#pragma once

#include <string>

#include "common/containr/ArrayM.h"
#include "common/containr/RefCountC.h"
#include "common/containr/RefM.h"
#include "common/string/api/SimpleStringMapM.h"
#include "common/string/api/StringC.h"
#include "tracker/trklib/HWClass_Unix.h"

class SMBiosDataC : public RefCountC {
public:
    explicit SMBiosDataC(StringC p_Handle);
    ~SMBiosDataC() override;

    void setDMIType(int p_DMIType) { m_DMIType = p_DMIType; }
    int getDMIType() const { return m_DMIType; }
    void setHandle(StringC p_Handle) { m_Handle = p_Handle; }
    StringC getHandle() const { return m_Handle; }
    void setTitle(StringC p_Title) { m_Title = p_Title; }
    StringC getTitle() const { return m_Title; }
    // Names compare exactly; a later value replaces an earlier one.
    void addProperty(StringC p_Name, StringC p_Value) { m_Properties.add(p_Name, p_Value); }
    // The value, or the empty text.
    StringC getProperty(StringC p_Name) const { return m_Properties.get(p_Name); }

    SimpleStringMapM<StringC, StringC> m_Properties;
    int m_DMIType;  // -1 until a "DMI type" text sets it
    StringC m_Handle;
    StringC m_Title;  // "none" until set
};

typedef RefM<SMBiosDataC> SMBiosDataT;

class SMBiosInfoC {
public:
    // Made and read on the first call; never read again.
    static SMBiosInfoC& Instance();

    // An empty reader (tests parse into their own).
    SMBiosInfoC();

    BooleanT isValid() const { return m_IsValid; }
    // What a class reports when the reader is not valid: 0x80000003 when no
    // tool exists, the tool's failure otherwise (a non-zero exit as
    // c_errHWCommandFailed), with the tool's reason noted again for the
    // caller (HWClass_Unix::NoteCommandFailure); 0 when valid.
    JexResultT Failure() const;
    // The first structure of the type, or a null reference.
    SMBiosDataT findDMI(int p_DMIType) const;
    // The value under p_Name of the first structure of the type, or "".
    StringC getDMIValue(int p_DMIType, StringC p_Name) const;
    // The index of the chassis type name (any case); 2 ("Unknown") when
    // the name is not one of the 30.
    static int ChassisNameToID(StringC p_Name);

    // Runs the candidates of the tool table (/usr/sbin/dmidecode, then the
    // installation's libexec/tqmdmidecode) until one succeeds; 0x80000003
    // when none exists. Never the search path.
    JexResultT DMIDecode();
    // Runs one tool (no arguments) and parses its output; its failure
    // leaves the records as they were.
    JexResultT DMIDecodeRun(StringC p_CmdPath);
    // Replaces the records by those of dmidecode's output lines.
    void Parse(const StringArrayC& p_Lines);

    BooleanT m_IsValid;
    ArrayM<RefM<SMBiosDataC> > m_SMBiosData;
    JexResultT m_Result;  // the last DMIDecode result
    std::string m_Cause;  // why it failed, as RunCommand noted it
    bool m_NotStarted;    // no tool was there, or none could be started
};

// p_Val without leading and trailing blanks, tabs, LF and CR.
StringC stripWhite(StringC p_Val);
