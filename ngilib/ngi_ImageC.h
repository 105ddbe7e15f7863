// One image: a file name and a hyperlink, each an owned copy (ngi_alloc) or
// null.
#pragma once

class ngi_ImageC {
public:
    ngi_ImageC(const char* p_sFilename = nullptr, const char* p_sHyperlink = nullptr);
    ngi_ImageC(const ngi_ImageC& p_oOther);
    ngi_ImageC& operator=(const ngi_ImageC& p_oOther);
    ~ngi_ImageC();

    // Replace the copy; null clears.
    void SetFilename(const char* p_sFilename);
    void SetHyperlink(const char* p_sHyperlink);
    const char* GetFilename() const { return m_sFilename; }
    const char* GetHyperlink() const { return m_sHyperlink; }

private:
    char* m_sFilename;
    char* m_sHyperlink;
};
