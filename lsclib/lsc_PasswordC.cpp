#include "lsclib/lsc_PasswordC.h"

lsc_PasswordC::lsc_PasswordC() : m_poParser(new lsc_ParserC(c_cDelimiter, c_cEscaper)) {}

lsc_PasswordC::lsc_PasswordC(const JexStringC& name, const JexStringC& password,
                             const JexStringC& domain)
    : m_sDomain(domain),
      m_sName(name),
      m_sPassword(password),
      m_poParser(new lsc_ParserC(c_cDelimiter, c_cEscaper)) {}

lsc_PasswordC::lsc_PasswordC(const JexStringC& combined) : lsc_PasswordC() {
    SetCombined(combined);
}

lsc_PasswordC::lsc_PasswordC(const lsc_PasswordC& other)
    : m_sDomain(other.m_sDomain),
      m_sName(other.m_sName),
      m_sPassword(other.m_sPassword),
      m_poParser(new lsc_ParserC(c_cDelimiter, c_cEscaper)) {}

lsc_PasswordC& lsc_PasswordC::operator=(const lsc_PasswordC& other) {
    if (this != &other) {
        m_sDomain = other.m_sDomain;
        m_sName = other.m_sName;
        m_sPassword = other.m_sPassword;
    }
    return *this;
}

lsc_PasswordC::~lsc_PasswordC() { delete m_poParser; }

JexStringC lsc_PasswordC::GetCombined() const {
    JexStringC out = m_poParser->Escape(m_sName);
    out += c_cDelimiter;
    out += m_poParser->Escape(m_sPassword);
    out += c_cDelimiter;
    out += m_poParser->Escape(m_sDomain);
    return out;
}

void lsc_PasswordC::SetCombined(const JexStringC& combined) {
    JexStringC rest(combined);
    m_sName = m_poParser->Unescape(rest, true);
    m_sPassword = m_poParser->Unescape(rest, true);
    m_sDomain = m_poParser->Unescape(rest, false);
}

int lsc_PasswordC::operator==(const lsc_PasswordC& other) const {
    return m_sName == other.m_sName && m_sPassword == other.m_sPassword &&
           m_sDomain == other.m_sDomain;
}
