// RealFolderCacheC: what the folders of listed paths are on this machine:
// missing, the folder itself, or elsewhere (reached through a link), each
// found with one lstat below its parent's answer and kept compactly (a
// folder is its parent and its last name).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class RealFolderCacheC {
public:
    RealFolderCacheC();

    // The folder of length bytes (absolute, without a trailing '/'): false
    // when it does not exist; true with real null when its real path is
    // its name, else with its real path (valid until clear).
    bool lookUp(const char* folder, size_t length, const std::string*& real);
    // Forgets every folder and frees the memory.
    void clear();

private:
    struct SlotT {
        uint32_t m_Hash;
        uint32_t m_Parent;  // slot of the parent folder; c_Root for "/"
        uint32_t m_Name;    // offset of the last name in m_Names
        uint32_t m_NameLength;
        int32_t m_State;  // c_Empty, c_Missing, c_Itself, or >= 0: index in m_Reals
    };
    static constexpr uint32_t c_Root = 0xFFFFFFFF;
    static constexpr int32_t c_Empty = -3;
    static constexpr int32_t c_Missing = -2;
    static constexpr int32_t c_Itself = -1;

    // Whether slot names the folder of length bytes.
    bool names(uint32_t slot, const char* folder, size_t length) const;
    // The slot of the folder, or the empty slot where it belongs.
    uint32_t find(const char* folder, size_t length) const;
    // The slot of the folder, resolved (and its parents) when new.
    uint32_t resolve(const char* folder, size_t length);
    // Adds the folder of length bytes below the slot parent.
    uint32_t add(const char* folder, size_t length, uint32_t parent);
    // Doubles the table (slot numbers change).
    void grow();

    std::vector<SlotT> m_Slots;  // a power of two in size
    size_t m_Used;
    std::string m_Names;
    std::vector<std::string> m_Reals;  // the real paths that differ
    std::string m_Joined;
    std::vector<size_t> m_Pending;
};
