#include "Packaging/pkglib/RealFolderCacheC.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace {

// Room for the folders of a desktop's packages (about 13 000) without
// growing: each growth touches the whole new table.
constexpr size_t c_FirstSlots = 32768;

uint32_t hashOf(const char* bytes, size_t length) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (size_t i = 0; i < length; ++i) h = (h ^ static_cast<unsigned char>(bytes[i])) * 16777619u;
    return h;
}

// Where the last name of a folder starts (after its last '/').
size_t lastNameAt(const char* folder, size_t length) {
    size_t at = length;
    while (at > 0 && folder[at - 1] != '/') --at;
    return at;
}

}  // namespace

RealFolderCacheC::RealFolderCacheC() : m_Used(0) {}

void RealFolderCacheC::clear() {
    std::vector<SlotT>().swap(m_Slots);
    std::string().swap(m_Names);
    std::vector<std::string>().swap(m_Reals);
    m_Used = 0;
}

bool RealFolderCacheC::names(uint32_t slot, const char* folder, size_t length) const {
    while (slot != c_Root) {
        const SlotT& s = m_Slots[slot];
        const size_t at = lastNameAt(folder, length);
        if (at == 0 || length - at != s.m_NameLength ||
            std::memcmp(folder + at, m_Names.data() + s.m_Name, s.m_NameLength) != 0) {
            return false;
        }
        length = at - 1;
        slot = s.m_Parent;
    }
    return length == 0;
}

uint32_t RealFolderCacheC::find(const char* folder, size_t length) const {
    const uint32_t hash = hashOf(folder, length);
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const SlotT& s = m_Slots[i];
        if (s.m_State == c_Empty || (s.m_Hash == hash && names(static_cast<uint32_t>(i), folder, length))) {
            return static_cast<uint32_t>(i);
        }
    }
}

void RealFolderCacheC::grow() {
    std::vector<SlotT> old;
    old.swap(m_Slots);
    m_Slots.assign(old.empty() ? c_FirstSlots : 2 * old.size(), SlotT{0, c_Root, 0, 0, c_Empty});
    // Parents are slot numbers: each entry moves with its number mapped.
    std::vector<uint32_t> moved(old.size(), c_Root);
    const size_t mask = m_Slots.size() - 1;
    for (size_t i = 0; i < old.size(); ++i) {
        if (old[i].m_State == c_Empty) continue;
        size_t j = old[i].m_Hash & mask;
        while (m_Slots[j].m_State != c_Empty) j = (j + 1) & mask;
        m_Slots[j] = old[i];
        moved[i] = static_cast<uint32_t>(j);
    }
    for (SlotT& s : m_Slots) {
        if (s.m_State != c_Empty && s.m_Parent != c_Root) s.m_Parent = moved[s.m_Parent];
    }
}

uint32_t RealFolderCacheC::resolve(const char* folder, size_t length) {
    if (m_Slots.empty()) grow();
    // Up to the nearest folder known (or the root), then down again.
    m_Pending.clear();
    size_t known = 0;
    for (size_t at = length; at > 0; at = lastNameAt(folder, at) - 1) {
        if (m_Slots[find(folder, at)].m_State != c_Empty) {
            known = at;
            break;
        }
        m_Pending.push_back(at);
    }
    while (2 * (m_Used + m_Pending.size()) > m_Slots.size()) grow();
    uint32_t slot = known == 0 ? c_Root : find(folder, known);
    for (auto it = m_Pending.rbegin(); it != m_Pending.rend(); ++it) slot = add(folder, *it, slot);
    return slot;
}

uint32_t RealFolderCacheC::add(const char* folder, size_t length, uint32_t parent) {
    const size_t at = lastNameAt(folder, length);
    const size_t nameLength = length - at;
    int32_t state = c_Missing;
    const int32_t parentState = parent == c_Root ? c_Itself : m_Slots[parent].m_State;
    // A name longer than any file name cannot exist.
    if (parentState != c_Missing && nameLength <= 255) {
        if (parentState >= 0) {
            m_Joined = m_Reals[static_cast<size_t>(parentState)];
        } else {
            m_Joined.assign(folder, at - 1);
        }
        if (m_Joined == "/") m_Joined.clear();
        m_Joined.append("/").append(folder + at, nameLength);
        const bool plain = !(nameLength == 0 || (nameLength == 1 && folder[at] == '.') ||
                             (nameLength == 2 && folder[at] == '.' && folder[at + 1] == '.'));
        struct stat st;
        const bool exists = plain && lstat(m_Joined.c_str(), &st) == 0;
        if (!plain || (exists && S_ISLNK(st.st_mode))) {
            const std::string name(folder, length);
            char* real = realpath(name.c_str(), nullptr);
            if (real != nullptr) {
                state = c_Itself;
                m_Joined = real;
            }
            free(real);
        } else if (exists) {
            state = c_Itself;
        }
        if (state == c_Itself && m_Joined.compare(0, std::string::npos, folder, length) != 0) {
            state = static_cast<int32_t>(m_Reals.size());
            m_Reals.push_back(m_Joined);
        }
    }
    const uint32_t slot = find(folder, length);
    m_Slots[slot] = SlotT{hashOf(folder, length), parent, static_cast<uint32_t>(m_Names.size()),
                          static_cast<uint32_t>(nameLength), state};
    m_Names.append(folder + at, nameLength);
    ++m_Used;
    return slot;
}

bool RealFolderCacheC::lookUp(const char* folder, size_t length, const std::string*& real) {
    real = nullptr;
    const uint32_t slot = resolve(folder, length);
    const int16_t state = slot == c_Root ? c_Itself : m_Slots[slot].m_State;
    if (state >= 0) real = &m_Reals[static_cast<size_t>(state)];
    return state != c_Missing;
}
