// A list of text pairs (a registry key and one of its subkeys, for
// instance), kept in the order they were added. The list owns its pairs.
#pragma once

#include "sxklib/sxk_ListC.h"

// One pair of owned text copies.
struct sxk_RSLelementT {
    sxk_RSLelementT(const char* p_s1, const char* p_s2);
    ~sxk_RSLelementT();
    sxk_RSLelementT(const sxk_RSLelementT&) = delete;
    sxk_RSLelementT& operator=(const sxk_RSLelementT&) = delete;
    const char* getS1() const { return m_s1; }
    const char* getS2() const { return m_s2; }

    char* m_s1;
    char* m_s2;
};

class sxk_RStringListC : public sxk_ListC {
public:
    // Unsorted, duplicates allowed.
    sxk_RStringListC();
    // Deletes every pair.
    ~sxk_RStringListC() override;
    // Appends a pair of copies of the two texts.
    void Add(const char* p_s1, const char* p_s2);
};
