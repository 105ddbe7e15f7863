// A name and value pair of owned text copies.
#pragma once

class sxk_TagC {
public:
    // Stores copies of both texts (null stays null).
    sxk_TagC(const char* p_sName, const char* p_sValue);
    sxk_TagC(const sxk_TagC&) = delete;
    sxk_TagC& operator=(const sxk_TagC&) = delete;
    virtual ~sxk_TagC();
    // Each setter frees the old copy and stores a copy of the new text.
    virtual void SetName(const char* p_sName);
    virtual void SetValue(const char* p_sValue);
    // The stored copies (owned by the tag; may be null).
    virtual const char* GetName() const;
    virtual const char* GetValue() const;

protected:
    char* m_sName;
    char* m_sValue;

    friend struct sxk_VarLayoutCheckT;
};
