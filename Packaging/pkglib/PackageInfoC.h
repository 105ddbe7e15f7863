// PackageInfoC: the installed-package record shared by every package
// source (database type, name, version, architecture, install date, named
// properties, file list), its serialised form and the install decision.
#pragma once

#include <ctime>

#include "Packaging/pkglib/PackageVersionC.h"
#include "common/containr/HashMapM.h"
#include "common/error/api/ErrorTypes.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringC.h"
#include "common/string/api/StringMapFunctors.h"

class FileNameC;
class InputStreamC;
class IsoDateTimeC;
class OutputStreamC;

// Abstract: each database type answers the questions only it can. Made on
// the heap and deleted through the virtual destructor; one thread at a time.
//
// Slot order: getInstallCount, getInstalledVersion, verifyInstalledPackage,
// getFileList, getInstallOperation, setFromPackagePath, clearInfo, the two
// destructor slots.
class PackageInfoC {
public:
    enum VerifyStatusT { NOT_INSTALLED = 0, VERIFY_FAILED = 1, VERIFIED = 2 };
    enum OperationT {
        OP_FAILED = 0,
        COMPATIBLE = 1,
        REPAIR = 2,
        INSTALL = 3,
        UPGRADE = 4,
        DOWNGRADE = 5
    };
    // m_OptionalInfo bit: the file list is complete.
    static constexpr U32BitT c_FileListComplete = 1;

    static const StringC c_sPublisher;        // "Publisher"
    static const StringC c_sInstallDate;      // "InstallDate"
    static const StringC c_sSummary;          // "Summary"
    static const StringC c_sSize;             // "Size"
    static const StringC c_sInstallLocation;  // "InstallLocation"
    static const StringC c_sPatch;            // "Patch"
    static const StringC c_sMD5;              // "MD5"

    // A record of type with empty name, the empty (invalid) EVR version, no
    // architecture, install date 0, no files and no properties.
    explicit PackageInfoC(const StringC& type);
    PackageInfoC(const PackageInfoC&) = delete;
    PackageInfoC& operator=(const PackageInfoC&) = delete;

    // The installed instances matching the name (and version, where the
    // database can tell).
    virtual ErrorT getInstallCount(int& count) = 0;
    // The installed version of this name; 0xE1AA0064 when not installed.
    virtual ErrorT getInstalledVersion(PackageVersionC& version) = 0;
    virtual VerifyStatusT verifyInstalledPackage() = 0;
    // Points list at the record's file list, filled first where the
    // database can.
    virtual ErrorT getFileList(const StringArrayC*& list) = 0;
    // What installing this record's version would take; logs its reasoning.
    virtual OperationT getInstallOperation(unsigned char repair);
    // Name, version and architecture from a package file name; here -1.
    virtual ErrorT setFromPackagePath(const FileNameC& path);
    // Drops install date, flags, files and properties; type, name, version
    // and architecture stay.
    virtual void clearInfo();
    virtual ~PackageInfoC();

    // The record class of a type (letters in any case), given the type as
    // passed; null for a type without one. The caller owns it.
    static PackageInfoC* NewPackage(const StringC& type);
    // What NewPackage calls for a type: made once, it makes records of that
    // type without comparing the type's name again. Null for a type
    // without a record class.
    typedef PackageInfoC* (*MakerT)(const StringC& type);
    static MakerT MakerFor(const StringC& type);

    StringC getType() const { return m_Type; }
    StringC getName() const { return m_Name; }
    PackageVersionC getVersion() const { return m_Version; }
    StringC getArch() const { return m_Arch; }
    time_t getInstallDate() const { return m_InstallDate; }

    // Each assigns and then calls clearInfo, so a new name or version drops
    // what belonged to the previous package. The text is parsed as EVR.
    void setName(const StringC& name);
    void setVersion(const PackageVersionC& version);
    void setVersion(const StringC& version);
    // Assign without clearing.
    void setArch(const StringC& arch) { m_Arch = arch; }
    void setInstallDate(long date) { m_InstallDate = static_cast<time_t>(date); }
    // False for install date 0; else the date in the local time zone.
    BooleanT getLocalISOInstallDate(IsoDateTimeC& date) const;

    // Replaces an earlier value of the same name (exact case); a new name
    // goes after the names set before it.
    void setProperty(StringC name, StringC value);
    void clearProperties();
    BooleanT isProperty(const StringC& name) const;
    // The value, or the empty text.
    StringC getProperty(const StringC& name) const;
    // The next nextPropertyEnum starts at the first property.
    void startPropertyEnum();
    // The next property in the order the names were first set; false when
    // none is left.
    BooleanT nextPropertyEnum(StringC& name, StringC& value);

    // Empties the list; completeness is not touched.
    void startFileList();
    void addFileList(const StringC& path);
    // Marks the list complete.
    void endFileList() { m_OptionalInfo |= c_FileListComplete; }
    BooleanT isFileListComplete() const { return (m_OptionalInfo & c_FileListComplete) != 0; }

    // Type, name and asString(true) of the version, each as a 16-bit byte
    // count in machine order and that many UTF-8 bytes (a text longer than
    // 65535 bytes is cut). Returns 0; the writes are not examined.
    ErrorT serialise(OutputStreamC& out) const;
    // One serialised record: a new record of its type holding name and
    // version (the caller owns it); null for a type without a record class
    // or a record that ends early.
    static PackageInfoC* NewFromSerialise(InputStreamC& in);

    StringC m_Type;
    StringC m_Name;
    PackageVersionC m_Version;
    StringC m_Arch;
    time_t m_InstallDate;
    U32BitT m_OptionalInfo;
    StringArrayC m_FileList;
    HashMapM<StringC, StringC, hashOf<StringC>, equal<StringC>> m_Properties;
    StringArrayC m_PropertyOrder;  // names in the order they were first set
    size_t m_PropertyIter;         // next position of the enumeration
};
