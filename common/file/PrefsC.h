// PrefsC: one INI-style preference file in memory. Named sections hold
// entries of key and value; every section and entry carries a change mark,
// and saves either rewrite the whole file or merge the changes into the file
// as it stands on disk, keeping its comments, blank lines and unknown lines.
#pragma once

#include <string>
#include <unordered_map>

#include "common/file/PrefsSectionC.h"
#include "common/file/PrefsText.h"
#include "common/file/PrefsTypes.h"
#include "common/string/api/BasicTypes.h"

class FileNameC;
class PrefsLineReaderC;
class ReplacingWriterC;

// Names and values are NUL-terminated 8-bit strings in the system encoding.
// Unless said otherwise a null or empty section or key name makes an
// operation fail (false, null or the default) without change. Names and
// values that would not read back as one line of their kind are refused
// (prefs::validSectionName and its siblings).
//
// Every output file is written to a new temporary file in its directory,
// flushed to the disk, closed and renamed over the old file, so a failed
// save leaves the old file as it was. Every save rolls back the error
// entries recorded during it; its result alone tells success.
//
// Not locked: one thread at a time. Slot order: the destructor, SetAttr,
// SetAttrWithoutKey.
class PrefsC {
public:
    PrefsC();
    // No file is read; name becomes the file name.
    explicit PrefsC(const char* name);
    // Clear(), then deletes the defaults chain.
    virtual ~PrefsC();
    PrefsC(const PrefsC&) = delete;
    PrefsC& operator=(const PrefsC&) = delete;

    // SetAttribute when section and key are both non-empty, else false.
    virtual BooleanT SetAttr(const char* section_p, const char* key_p, const char* value_p,
                             BooleanT dirty);
    // SetAttribute with an empty key: always a new entry without key.
    virtual BooleanT SetAttrWithoutKey(const char* section_p, const char* value_p,
                                       BooleanT dirty);

    // Takes ownership of new_defaults, asked when a look-up finds nothing
    // (an earlier defaults object is not deleted).
    void SetDefaults(PrefsC* new_defaults) { defaults_p = new_defaults; }
    // Frees the file name and every section; keeps the defaults.
    void Clear();

    // Reads the file. Bad lines are skipped, or with exit_on_parse_error
    // the first one empties the object and gives false. With continuation
    // a line ending in an odd number of backslashes goes on in the next
    // line. A file that cannot be opened, or whose reading fails, gives
    // false and leaves the object as it was. filename_p must not be
    // CurrentFileName_p itself.
    BooleanT Load(const char* filename_p, BooleanT exit_on_parse_error, BooleanT continuation);
    // Load from the file open at fd (read from its start), named filename_p.
    BooleanT LoadDescriptor(int fd, const char* filename_p, BooleanT exit_on_parse_error,
                            BooleanT continuation);

    // Writes to filename_p, or to CurrentFileName_p when null: without merge
    // SaveOverwrite; with merge and mergefrom_p SaveMergeAs(mergefrom_p,
    // filename_p); with merge alone SaveMerge.
    BooleanT Save(const char* filename_p, BooleanT merge, const char* mergefrom_p);
    // Every section and entry not removed, in order; the old layout is lost.
    BooleanT SaveOverwrite(const char* filename_p);
    // SaveMergeAs from the file into itself (temporary name "pref<n>.ini").
    BooleanT SaveMerge(const FileNameC* filename_p);
    // Copies infilename_p (missing: empty) line by line to outfilename_p with
    // the object's changes applied, then appends what the input lacked.
    BooleanT SaveMergeAs(const FileNameC* infilename_p, const FileNameC* outfilename_p);
    // The merge of SaveMergeAs from the file open at in_fd (-1: none)
    // written through out and committed; on success out has replaced that
    // file and the marks are spent.
    BooleanT SaveMergeThrough(int in_fd, ReplacingWriterC& out);

    // The value of the entry (not removed) of the section (not removed); else
    // the defaults' answer; else default_p. Points into the object.
    char* GetAttr(const char* section_p, const char* key_p, const char* default_p);
    // GetAttr converted with strtol in base 0; default_l when there is none.
    long GetLongAttr(const char* section_p, const char* key_p, long default_l);
    // True for "true" or "yes", false for "false" or "no" (names compared as
    // names), also for the current locale's own non-empty yes and no words;
    // otherwise default_b.
    BooleanT GetBoolAttr(const char* section_p, const char* key_p, BooleanT default_b);

    // Finds the section (not removed) or makes it, then sets the entry; false
    // for a refused name or value.
    BooleanT SetAttribute(const char* section_p, const char* key_p, const char* value_p,
                          BooleanT dirty);
    // False for an empty or refused name or when the section exists.
    BooleanT AddSection(const char* section_p);
    // The section's entries, made when missing (SEC_CLEAN when loaded from a
    // file, else SEC_NEW); a removed section comes back in its place with its
    // entries. Null for a refused name.
    PrefsSectionC* NewSection(const char* name_p, BooleanT loaded_from_file);
    // The section of that name; removed ones only when asked.
    PrefsSectionC* FindSection(const char* name_p, BooleanT include_removed_sections);
    // Marks the section (removed ones included) and its entries removed;
    // with only_if_empty only a section without entries. False when none.
    BooleanT RemoveSection(const char* section_p, BooleanT only_if_empty);
    // Marks the entry removed; false when the section or entry is missing.
    BooleanT RemoveKey(const char* section_p, const char* key_p);

    // Null-terminated arrays owned by the calling thread, valid until its
    // next call of the same operation: the names of the sections not
    // removed; the key names of a section's entries not removed (null for a
    // missing section); the entries themselves.
    char** GetSectNames();
    char** GetKeys(const char* section_p);
    PrefsKeyElem** GetKeyElems(const char* section_p);

    // Changes whenever the names GetSectNames gives may have changed; no two
    // states of any preference objects of the process share a value.
    unsigned long long SectionsVersion() const { return m_sectionsVersion; }

    PrefsC*& Next() { return next_p; }
    char* Name() { return CurrentFileName_p; }
    void Unvisit();

    char* CurrentFileName_p;       // owned; null for none
    PrefsSectionElem* sectlist_p;  // sections in file order, new ones appended
    PrefsC* defaults_p;            // owned
    PrefsC* next_p;                // not owned

private:
    friend class PrefsMergeC;
    friend class PrefsLoaderC;

    PrefsSectionElem* findElem(const char* name_p) const;
    BooleanT load(PrefsLineReaderC& reader, const std::string& name, BooleanT exit_on_parse_error,
                  BooleanT continuation);
    void setFileName(const char* name);
    // After a save that put every change on disk: removed sections and
    // entries are dropped, the rest marked clean.
    void settle();
    void sectionsChanged();

    PrefsSectionElem* m_tail_p;
    unsigned long long m_sectionsVersion;
    std::unordered_map<const char*, PrefsSectionElem*, prefs::NameHashT, prefs::NameEqualT>
        m_index;
};
