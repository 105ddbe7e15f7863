// TrkTrackSoftwareC: the platform-neutral file scan. It walks one tracked
// directory at a time, decides by the include and exclude rules whether
// each regular file is reported and whether its bytes are embedded, and
// appends one Content element per selected file to the inventory's root.
#pragma once

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/error/api/ErrorTypes.h"
#include "common/file/FileNameC.h"
#include "common/string/api/StringC.h"
#include "envlib/env_EnvOptsC.h"
#include "tracker/trklib/JexSXTTrackerI.h"
#include "tracker/trklib/TrkPreferencesC.h"
#include "tracker/trklib/TrkTrackC.h"

class FileInfoC;
class IBMTAGC;
class JexSXTInventoryEntityI;
class JexSXContextI;
class JexSXTInventoryI;
class StringArrayC;
class TrkInventoryEntityC;
class TrkProgressI;
class TrkScanFileC;
class sxk_FilePathTruncatorC;

// Slot order: the four of TrkTrackC (QueryInterface, AddRef, Release,
// Track), the destructor pair, TrackSoftware, LogFileTrackStart,
// LogFileTrackEnd, TrackDirectory, MatchFileAll, MatchEmbedFileAll,
// MatchMD5, MatchPermissionsMask, MatchFile, MatchFileExtension,
// MatchEmbedFileExtension, MatchIsExecutable, MatchDirectory,
// FindDirectory, FindMD5, FindFile, FindExtension, CompareDirectory,
// CompareMD5, CompareFile, CompareExtension, GetPlatformPath,
// GetPlatformExtension, IsExecutable, OutputProgressText,
// AddVersionInformation, IsInIncludeDirs, IsInEmbedDirs.
//
// Files are read through one checked descriptor each (TrkScanFileC): a
// regular file with the device and inode the walk saw, never through a
// link and never waiting on a FIFO.
class TrkTrackSoftwareC : public TrkTrackC {
public:
    static const StringC c_ContentString;   // "Content"
    static const StringC c_InstanceString;  // "Instance"
    static const StringC c_DateTimeString;  // "DateTime"
    static const StringC c_MD5String;       // "MD5"
    static const StringC c_SizeString;      // "Size"
    static const StringC c_NoMD5String;     // "NO_MD5"
    // Shortens paths in progress texts.
    static sxk_FilePathTruncatorC& PathTruncator();

    // progress (not owned) is flushed before every entry and asked about
    // cancellation; without it nothing cancels.
    explicit TrkTrackSoftwareC(TrkProgressI* progress = nullptr);
    ~TrkTrackSoftwareC() override;

    virtual JexResultT TrackSoftware() = 0;
    // The rules in force, and the end of file tracking.
    virtual void LogFileTrackStart();
    virtual void LogFileTrackEnd();
    // Scans one tracked directory: 0, or 0xE0BD0118 after a cancellation.
    virtual JexResultT TrackDirectory(StringC directory);

    // The tracking rule chain; may compute digest.
    virtual TrkResultE MatchFileAll(FileNameC& name, FileInfoC* info, BooleanT generateMD5,
                                    StringC& digest);
    virtual TrkResultE MatchEmbedFileAll(FileNameC& name);
    virtual TrkResultE MatchMD5(StringC path, StringC& digest);
    // TRK_NO_RESULT here; the platform supplies the rule.
    virtual TrkResultE MatchPermissionsMask(StringC name, FileInfoC* info);
    virtual TrkResultE MatchFile(StringC name);
    virtual TrkResultE MatchFileExtension(StringC path);
    virtual TrkResultE MatchEmbedFileExtension(StringC path);
    virtual TrkResultE MatchIsExecutable(StringC name, FileInfoC* info);
    // Whether the walk enters a subdirectory.
    virtual TrkResultE MatchDirectory(StringC path, FileInfoC* info);
    // True at the first entry of the list that matches the candidate.
    virtual BooleanT FindDirectory(env_EnvOptsC list, StringC candidate);
    virtual BooleanT FindMD5(env_EnvOptsC list, StringC candidate);
    virtual BooleanT FindFile(env_EnvOptsC list, StringC candidate);
    virtual BooleanT FindExtension(env_EnvOptsC list, StringC candidate);
    // One candidate against one entry.
    virtual BooleanT CompareDirectory(StringC candidate, StringC entry);
    virtual BooleanT CompareMD5(StringC candidate, StringC entry);
    virtual BooleanT CompareFile(StringC candidate, StringC entry);
    virtual BooleanT CompareExtension(StringC candidate, StringC entry);
    virtual StringC GetPlatformPath(StringC directory, StringC file) = 0;
    virtual StringC GetPlatformExtension(StringC path) = 0;
    virtual BooleanT IsExecutable(StringC name, FileInfoC* info) = 0;
    // Shows the directory being searched.
    virtual void OutputProgressText(StringC path);
    virtual void AddVersionInformation(TrkInventoryEntityC* content, StringC path) = 0;
    // Whether a file's parent directory lies in the tracked, respectively
    // embedded, part of the tree.
    virtual BooleanT IsInIncludeDirs(StringC& directory, FileInfoC& info);
    virtual BooleanT IsInEmbedDirs(StringC& directory, FileInfoC& info);

    // The size limit of embedding (64-bit lengths, never above 2147483647).
    TrkResultE MatchEmbedFileMaxSize(FileNameC& name);
    BooleanT IsSwidTagFile(StringC& extension);
    // Whether path lies at or below an entry ('\' stands for every path).
    BooleanT IsChildOfDirectories(env_EnvOptsC list, StringC path);
    // IncludeDirectory, then each EmbedFileContentDirectory entry that is
    // no include entry.
    void GetTrackedDirectories(StringArrayC& out);
    // FileDescription and FileVersion from an IBM tag file; true when added.
    BooleanT AddVersionInformationFromIBMTags(TrkInventoryEntityC* content, StringC path);
    // The Value child with the file's bytes in Base64.
    void EmbedContent(StringC path, TrkInventoryEntityC* content);

    JexSXTInventoryI* m_Inventory;       // not owned
    JexSXTTrackerI* m_CurrentTracker;    // not owned; asked about every file
    TrkPreferencesC m_Preferences;
    JexSXContextI* m_COMPreferences;     // not owned; handed to TrackContent

protected:
    // Between these the rule lists and values are read once and kept
    // (lower-cased copies for the comparisons that ignore case); outside
    // a scan every question reads them afresh.
    void BeginRuleCache();
    void EndRuleCache();

    TrkProgressI* m_Progress;  // not owned; may be null
    // Set by a provider whose object overrides none of the searches, the
    // comparisons, MatchFile, MatchFileExtension, MatchEmbedFileExtension
    // and MatchIsExecutable: the rules then run this class's own forms
    // directly, with their texts by reference, and while the rule cache is
    // on a search answers a repeated candidate from its last answer.
    bool m_PlainRules = false;
    // Set by a provider whose GetPlatformPath and GetPlatformExtension are
    // the Unix ones (one '/' between folder and name; the text after the
    // last '.' of the last component) and not replaced: the walk then forms
    // a file's path and extension from the walker's bytes itself.
    bool m_UnixPaths = false;

private:
    struct RuleListT {
        bool m_Exists = false;
        std::vector<StringC> m_Entries;
        std::vector<StringC> m_Lower;
        std::vector<FileNameC> m_Names;  // of m_Entries, for the membership test
        // The last membership answer and the path text it is for.
        mutable bool m_Answered = false;
        mutable bool m_Answer = false;
        mutable StringC m_AnsweredFor;
        // The entries of m_Lower without their leading dots (extensions).
        std::vector<StringC> m_Bare;
        // The last lower-cased candidate searched for directly, and the answer.
        mutable bool m_Searched = false;
        mutable bool m_Found = false;
        mutable StringC m_SearchedFor;
    };
    enum SearchE { SEARCH_FILE, SEARCH_EXTENSION, SEARCH_DIRECTORY, SEARCH_MD5 };
    const RuleListT& RuleList(const env_EnvOptsC& option);
    typedef BooleanT (TrkTrackSoftwareC::*CompareT)(StringC candidate, StringC entry);
    // True at the first entry for which compare (called virtually) holds.
    BooleanT FindLowered(const env_EnvOptsC& list, const StringC& candidate, CompareT compare);
    // The search slot of the kind, or with plain rules its own form.
    BooleanT Search(const env_EnvOptsC& list, const StringC& candidate, SearchE kind);
    // This class's own search, comparisons called directly.
    BooleanT PlainSearch(const env_EnvOptsC& list, const StringC& candidate, SearchE kind);
    // The rules, each through its slot or with plain rules directly.
    TrkResultE FileRule(const StringC& name);
    TrkResultE ExtensionRule(const StringC& path, const env_EnvOptsC& include);
    TrkResultE ExecutableRule(const StringC& name, FileInfoC* info);
    // IsChildOfDirectories without the copies.
    BooleanT ChildOfDirectories(const env_EnvOptsC& list, const StringC& path);
    StringC RuleText(const env_EnvOptsC& option);
    BooleanT RuleFlag(const env_EnvOptsC& option, BooleanT byDefault);
    // The checked file of path: the walk's entry being handled when it is
    // that one, else a new one kept in holder.
    TrkScanFileC& ScanFile(const StringC& path, std::unique_ptr<TrkScanFileC>& holder);
    // name.getParentPath(); the last text again while the files of one
    // folder come in turn.
    // path: the bytes of name.path.
    StringC ParentOf(const FileNameC& name, std::string_view path);
    // With Unix paths, GetPlatformPath(parent, base) and its extension for
    // a walker's name whose bytes are path, formed here; false when the name
    // is not of the shape that makes that simple.
    bool UnixFullPath(const FileNameC& name, std::string_view path, StringC& full,
                      StringC& extension);
    // IBMTAGC::ForExtension of path's extension (the caller deletes it); the
    // last extension of no tag kind is known without asking again.
    IBMTAGC* TagKindOf(const StringC& path);
    // A walk's entry as the system names it: the open directory holding it
    // and its name's bytes (null: known only by its reported name).
    struct EntryT {
        int m_Folder;
        const char* m_Name;
    };
    // Handles one regular file of the walk; root (not owned) is the
    // inventory's root, or null when it has none made here.
    void TrackFile(FileNameC& name, FileInfoC& info, const EntryT& entry, BooleanT generateMD5,
                   TrkInventoryEntityC* root);
    // DateTime, MD5 and Size of a selected file's element; a null instance
    // is looked for among the content's children.
    void FillContent(TrkInventoryEntityC* content, TrkInventoryEntityC* instance,
                     TrkScanFileC& file, StringC& digest, BooleanT generateMD5, BooleanT swid,
                     BooleanT embed);
    // The embedding limit in force (never above 2147483647).
    long long EmbedLimit();

    // The texts of the file being handled, made once: the rules asked about
    // that name (same object, same path body) or that path body use them.
    // The texts lie in TrackFile, which offers them while it runs.
    struct FileTextsT {
        const FileNameC* m_Name = nullptr;
        StringC m_NameText;  // m_Name->path when they were made
        bool m_Absolute = false;
        const StringC* m_Path = nullptr;       // m_Name->getPath()
        const StringC* m_Base = nullptr;       // m_Name->getBase("")
        const StringC* m_Extension = nullptr;  // GetPlatformExtension(*m_Path)
    };
    class CurrentTextsT;
    bool IsCurrentName(const FileNameC& name) const;
    // The current file's text, or one made into made.
    const StringC& PathOf(const FileNameC& name, StringC& made) const;
    const StringC& BaseOf(const FileNameC& name, StringC& made) const;
    const StringC& ExtensionOf(const StringC& path, StringC& made);
    // candidate lower-cased; the last answer again for the same body.
    const StringC& Lowered(const StringC& candidate);
    // The strftime pattern of DateTimeFormat as 8-bit system text.
    const std::string& DatePattern();
    // The DateTime text of a time (8-bit system text), empty when nothing
    // could be formatted; valid until the next call.
    const std::string& DateTimeText(time_t when);

    struct NameHashT {
        size_t operator()(const StringC& s) const { return s.hashCode(); }
    };
    // A cached value found again by the body of its option's name (the
    // options are constants, so their names keep one body): no hashing.
    template <class T>
    struct ByBodyT {
        StringC m_Name;
        T* m_Value;
    };
    // The cached values by body, with a table from a body's address to the
    // entry of that address seen last.
    template <class T>
    struct BodiesT {
        static constexpr size_t c_Slots = 64;
        std::vector<ByBodyT<T>> m_All;
        uint32_t m_Slot[c_Slots] = {};  // 1 + an index into m_All, or 0
        void clear() {
            m_All.clear();
            std::fill(m_Slot, m_Slot + c_Slots, 0u);
        }
    };
    template <class T>
    static T* FindByBody(BodiesT<T>& keys, const StringC& name);
    // The slot kept for key, and whether it is to be filled (it is new, or
    // the cache is off).
    template <class T>
    T& RuleSlot(std::unordered_map<StringC, T, NameHashT>& kept, BodiesT<T>& bodies,
                const StringC& key, bool& fill);
    bool m_RuleCacheOn;
    // While the lists are kept: whether IncludeFile and ExcludeFile are both
    // empty, and the last answer of the extension rule for each of its two
    // inclusion lists (by the list's name body and the extension's body).
    enum FileListsE { FILE_LISTS_UNKNOWN, FILE_LISTS_EMPTY, FILE_LISTS_SOME };
    FileListsE m_FileLists = FILE_LISTS_UNKNOWN;
    struct ExtensionAnswerT {
        const StringImplI* m_List = nullptr;
        StringC m_Extension;
        TrkResultE m_Answer = JexSXTTrackerI::TRK_NO_RESULT;
    };
    ExtensionAnswerT m_ExtensionAnswers[2];
    std::unordered_map<StringC, RuleListT, NameHashT> m_RuleLists;  // by option name
    std::unordered_map<StringC, StringC, NameHashT> m_RuleTexts;
    std::unordered_map<StringC, bool, NameHashT> m_RuleFlags;
    BodiesT<RuleListT> m_ListBodies;  // while the cache is on
    BodiesT<StringC> m_TextBodies;
    BodiesT<bool> m_FlagBodies;
    FileTextsT m_Texts;
    StringC m_LowerSource;  // the last candidate lower-cased
    StringC m_Lower;        // and its lower-case form
    bool m_DatePatternKnown;
    std::string m_DatePattern;
    static constexpr size_t c_KeptDates = 4096;
    std::unordered_map<time_t, std::string> m_Dates;  // DateTime texts during a scan
    std::string m_DateScratch;                        // the text outside a scan
    TrkScanFileC* m_File;  // the entry being handled, or null
    StringC m_LastParentText;  // the last path IsChildOfDirectories was asked about
    FileNameC m_LastParent;    // and its name
    StringC m_FolderText;      // the parent text of the last file handled
    std::string m_FolderBytes;  // and its bytes
    std::string m_FullBytes;    // the bytes of the last full path formed here
    std::string m_NoTagExtension;  // the last extension of no IBM tag kind
    StringC m_NoTagText;           // and the current file's text of it
    bool m_NoTagTextKnown = false;  // when it was the current file's
    StringC m_Extension;           // the last extension formed from a walker's name
    std::string m_ExtensionBytes;  // and its bytes
    bool m_ExtensionDotted = false;  // whether it had a dot
    bool m_ExtensionKnown = false;
    bool m_NoTagKnown = false;
};
