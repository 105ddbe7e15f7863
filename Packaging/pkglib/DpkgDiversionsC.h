// DpkgDiversionsC: the diversions of a dpkg admin directory, read from its
// file "diversions" (three lines each: the diverted path, where the copy of
// the diverted package went, and the package that diverts, ":" for a local
// diversion of the administrator's), so that a listed path is given to the
// package whose file lies there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class DpkgDiversionsC {
public:
    // Reads p_File, replacing what was read before; a missing or unreadable
    // file, or an incomplete last entry, gives no diversion (for that entry).
    void Load(const std::string& p_File);
    // The same from the file's text.
    void Parse(const std::string& p_Text);
    // Where the file that p_Package lists as p_Path lies on disk when
    // another package (or the administrator) diverts that path: the
    // diversion's target; null when the path is not diverted or p_Package
    // is the one that diverts it (its own file is the one at p_Path).
    // p_Package is the bare name, without an architecture qualifier.
    const std::string* DivertedPath(const char* p_Path, size_t p_Length, std::string_view p_Package) const;
    size_t size() const { return m_Entries.size(); }

private:
    struct EntryT {
        std::string m_From;
        std::string m_To;
        std::string m_By;
    };
    std::vector<EntryT> m_Entries;
    // Keys are views of m_From, made once all entries are read.
    std::unordered_map<std::string_view, size_t> m_Index;
    // Whether some diverted path has this length: most paths need no look-up.
    std::vector<bool> m_Lengths;
};
