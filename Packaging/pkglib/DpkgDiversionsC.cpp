#include "Packaging/pkglib/DpkgDiversionsC.h"

#include <fstream>
#include <sstream>

void DpkgDiversionsC::Load(const std::string& p_File) {
    std::ifstream in(p_File, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    Parse(text.str());
}

void DpkgDiversionsC::Parse(const std::string& p_Text) {
    m_Entries.clear();
    m_Index.clear();
    m_Lengths.clear();
    std::istringstream in(p_Text);
    EntryT entry;
    while (std::getline(in, entry.m_From) && std::getline(in, entry.m_To) && std::getline(in, entry.m_By)) {
        if (!entry.m_From.empty() && entry.m_From[0] == '/') m_Entries.push_back(entry);
    }
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        const std::string& from = m_Entries[i].m_From;
        m_Index.emplace(std::string_view(from), i);
        if (from.size() >= m_Lengths.size()) m_Lengths.resize(from.size() + 1, false);
        m_Lengths[from.size()] = true;
    }
}

const std::string* DpkgDiversionsC::DivertedPath(const char* p_Path, size_t p_Length,
                                                 std::string_view p_Package) const {
    if (p_Length >= m_Lengths.size() || !m_Lengths[p_Length]) return nullptr;
    const auto found = m_Index.find(std::string_view(p_Path, p_Length));
    if (found == m_Index.end()) return nullptr;
    const EntryT& entry = m_Entries[found->second];
    return entry.m_By == p_Package ? nullptr : &entry.m_To;
}
