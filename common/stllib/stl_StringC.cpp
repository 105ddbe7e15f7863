#include "common/stllib/stl_StringC.h"

#include <cstdint>

stl_StringC::stl_StringC() : stl_ListC(nullptr, nullptr, 0, 0), m_string(nullptr) {}

stl_StringC::stl_StringC(const stl_StringC& other) : stl_ListC(other), m_string(nullptr) {}

stl_StringC& stl_StringC::operator=(const stl_StringC& other) {
    stl_ListC::operator=(other);
    return *this;
}

stl_StringC::~stl_StringC() { delete[] m_string; }

void stl_StringC::append(const char* text) {
    if (text == nullptr) return;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        insert(reinterpret_cast<void*>(static_cast<uintptr_t>(*p)));
    }
}

const char* stl_StringC::data() {
    delete[] m_string;
    m_string = nullptr;
    if (m_size == 0) return nullptr;
    m_string = new char[static_cast<size_t>(m_size) + 1];
    char* write_p = m_string;
    for (const stl_ListItemS* p = m_pHead; p != nullptr; p = p->pNext) {
        *write_p++ = static_cast<char>(reinterpret_cast<uintptr_t>(p->pItem));
    }
    *write_p = '\0';
    return m_string;
}
