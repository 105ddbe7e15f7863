// TrkUnixTrackSoftwareC: the file scan of a Unix machine. It chooses the
// mounted file systems whose files may be scanned, reads the permission
// mask rules, supplies the Unix paths, extensions and executables,
// rebuilds the package database file before the walk and names the
// package that owns each reported file.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "common/string/api/StringC.h"
#include "tracker/trklib/TrkTrackSoftwareC.h"

class OSFileSystemCollectionC;
class PackageDbC;

// Slot order: those of TrkTrackSoftwareC, then PopulateValidDevices. One
// object serves one scan: made, Track called once, destroyed.
class TrkUnixTrackSoftwareC : public TrkTrackSoftwareC {
public:
    static const StringC c_ProductNameString;     // "ProductName"
    static const StringC c_ProductVersionString;  // "ProductVersion"

    explicit TrkUnixTrackSoftwareC(TrkProgressI* progress = nullptr);

    // Keeps the three pointers (not counted) and runs TrackSoftware.
    JexResultT Track(JexSXTInventoryI* inventory, JexSXTTrackerI* tracker,
                     JexSXContextI* context) override;
    ~TrkUnixTrackSoftwareC() override;
    // The whole scan: 0 or the first failure (0xE0BD0118 on cancellation).
    JexResultT TrackSoftware() override;
    TrkResultE MatchPermissionsMask(StringC name, FileInfoC* info) override;
    // TRK_IGNORE for a directory on a device that is not scanned.
    TrkResultE MatchDirectory(StringC path, FileInfoC* info) override;
    // directory and file joined by one '/'; with no file, a trailing '/'
    // dropped from a text longer than three characters.
    StringC GetPlatformPath(StringC directory, StringC file) override;
    // The text after the last '.' of the last component.
    StringC GetPlatformExtension(StringC path) override;
    // Any execute bit, and no extension.
    BooleanT IsExecutable(StringC name, FileInfoC* info) override;
    // Nothing: no per-directory progress text.
    void OutputProgressText(StringC path) override;
    // ProductName and ProductVersion of the owning package.
    void AddVersionInformation(TrkInventoryEntityC* content, StringC path) override;
    BooleanT IsInIncludeDirs(StringC& directory, FileInfoC& info) override;
    BooleanT IsInEmbedDirs(StringC& directory, FileInfoC& info) override;
    // The devices of the mount table whose files may be scanned.
    virtual void PopulateValidDevices();

    // The same from a given list of mounted file systems.
    void PopulateValidDevicesFrom(OSFileSystemCollectionC& systems);
    // Rebuilds the package database file; a failure is logged and leaves
    // the error buffer as it was. A file that could not be written fails
    // the scan (with the system's reason when there is one); 0 otherwise.
    ErrorT UpdatePackageDatabase();
    // One mask preference: a leading '!' gives operator 1, the rest is
    // octal; empty or unreadable gives mask 0 (the rule is off).
    void GetPermissionsMask(const env_EnvOptsC& option, long& mask, int& op);
    // False for a mask below 1; operator 0: some bit shared, 1: none.
    BooleanT ComparePermissionsMask(FileInfoC* info, long mask, int op);
    // Whether the device is one whose files are scanned.
    bool IsValidDevice(uint64_t device) const;

    std::unordered_map<uint64_t, unsigned char> m_ValidDevices;
    PackageDbC* m_PkgDb;  // owned; null until TrackSoftware makes it
    long m_IncludePermissionsMask;
    long m_ExcludePermissionsMask;
    int m_IncludePermissionsOperator;
    int m_ExcludePermissionsOperator;
    // Why each device of a listed file system that is not scanned is left
    // out; the table the list came from, or why there is none.
    std::unordered_map<uint64_t, std::string> m_LeftOutWhy;
    // Each mount of the list by the kernel's id: empty for one whose files
    // are scanned, else why they are not.
    std::unordered_map<uint64_t, std::string> m_Mounts;
    std::string m_MountListSource;
    std::string m_MountListProblem;

private:
    bool m_FolderKnown = false;
    bool m_FolderScanned = false;
    std::string m_FolderPath;

    // The tracked directories, each scanned when it is a directory (not a
    // link) on a valid device; stops at the first failure.
    ErrorT TrackDirectories(StringArrayC& tracked);
    // The WARNING, in the log and on the terminal, for a tracked
    // directory on a device that is not scanned, with why.
    void ReportNotScanned(const StringC& p_Path, const std::string* p_Why);
    // Whether the files of a folder are scanned: judged by the mount the
    // folder lies on, as the kernel names it, and by p_Device (the
    // folder's) where it names none. p_Why: why not, where known.
    bool FolderScanned(const StringC& p_Folder, uint64_t p_Device, const std::string*& p_Why);
    // FolderScanned of a file's folder, kept for the folder's next file.
    bool ParentScanned(const StringC& p_Folder, FileInfoC& p_Info);
    // The package database made at PackageDatabasePath, its folder first.
    void OpenPackageDatabase();
};
