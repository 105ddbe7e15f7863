// A growing list of owned image copies.
#pragma once

class ngi_ImageC;

class ngi_ImageListC {
public:
    ngi_ImageListC();
    ngi_ImageListC(const ngi_ImageListC&) = delete;
    ngi_ImageListC& operator=(const ngi_ImageListC&) = delete;
    ~ngi_ImageListC();

    // Appends a copy. Room starts at 10 places; with one free place left the
    // array grows to count * 3 / 2 + 2. A list that cannot grow stays as it
    // was and the image is not added (false).
    bool Add(const ngi_ImageC& p_oImage);
    // Deletes every image; the array stays.
    void Clear();
    // Null outside 0 to Count() - 1.
    ngi_ImageC* operator[](int p_nIndex) const;
    int Count() const { return m_nCount; }

private:
    ngi_ImageC** m_pItems;
    int m_nCount;
    int m_nCapacity;
};
