#include "ngilib/ngi_ImageListC.h"

#include <climits>
#include <cstddef>
#include <new>

#include "ngilib/ngi_ImageC.h"

namespace {
const int c_nInitialCapacity = 10;
}

ngi_ImageListC::ngi_ImageListC()
    : m_pItems(new ngi_ImageC*[c_nInitialCapacity]), m_nCount(0), m_nCapacity(c_nInitialCapacity) {}

ngi_ImageListC::~ngi_ImageListC() {
    Clear();
    delete[] m_pItems;
}

bool ngi_ImageListC::Add(const ngi_ImageC& p_oImage) {
    if (m_nCapacity - m_nCount <= 1) {
        // Refused where the new size would not fit an int.
        const long long wanted = static_cast<long long>(m_nCount) * 3 / 2 + 2;
        if (wanted > INT_MAX) {
            return false;
        }
        const int capacity = static_cast<int>(wanted);
        ngi_ImageC** items = new (std::nothrow) ngi_ImageC*[static_cast<size_t>(capacity)];
        if (items == nullptr) {
            return false;
        }
        for (int i = 0; i < m_nCount; ++i) {
            items[i] = m_pItems[i];
        }
        delete[] m_pItems;
        m_pItems = items;
        m_nCapacity = capacity;
    }
    m_pItems[m_nCount++] = new ngi_ImageC(p_oImage);
    return true;
}

void ngi_ImageListC::Clear() {
    for (int i = 0; i < m_nCount; ++i) {
        delete m_pItems[i];
    }
    m_nCount = 0;
}

ngi_ImageC* ngi_ImageListC::operator[](int p_nIndex) const {
    return p_nIndex >= 0 && p_nIndex < m_nCount ? m_pItems[p_nIndex] : nullptr;
}
