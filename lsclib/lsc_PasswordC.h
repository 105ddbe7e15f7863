// lsc_PasswordC: one saved credential, a user name and password for a domain.
#pragma once

#include "common/comlib/JexStringC.h"
#include "lsclib/lsc_ParserC.h"

// Combined text: escaped name ";" escaped password ";" escaped domain, with
// "\" before every ";" and "\" of a field. Nothing here traces or logs a
// password or a combined text.
class lsc_PasswordC {
public:
    // Results of the saved-credential list's operations.
    enum lsc_ResponseT { LSC_SUCCESS = 0, LSC_FAILED = 1, LSC_END_OF_LIST = 2 };

    static constexpr char c_cDelimiter = ';';
    static constexpr char c_cEscaper = '\\';

    lsc_PasswordC();
    lsc_PasswordC(const JexStringC& name, const JexStringC& password, const JexStringC& domain);
    explicit lsc_PasswordC(const JexStringC& combined);
    // Copies the fields; each object keeps its own parser.
    lsc_PasswordC(const lsc_PasswordC& other);
    lsc_PasswordC& operator=(const lsc_PasswordC& other);
    ~lsc_PasswordC();

    const JexStringC& GetName() const { return m_sName; }
    const JexStringC& GetPassword() const { return m_sPassword; }
    const JexStringC& GetDomain() const { return m_sDomain; }
    void SetName(const JexStringC& name) { m_sName = name; }
    void SetPassword(const JexStringC& password) { m_sPassword = password; }
    void SetDomain(const JexStringC& domain) { m_sDomain = domain; }

    JexStringC GetCombined() const;
    // Fields a text lacks are empty; an unescaped ";" in the domain stays there.
    void SetCombined(const JexStringC& combined);

    // All three fields equal byte for byte.
    int operator==(const lsc_PasswordC& other) const;
    int operator!=(const lsc_PasswordC& other) const { return !(*this == other); }

    JexStringC m_sDomain;
    JexStringC m_sName;
    JexStringC m_sPassword;
    lsc_ParserC* m_poParser;
};
