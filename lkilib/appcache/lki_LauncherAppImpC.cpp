#include "lkilib/appcache/lki_LauncherAppImpC.h"

#include <cstdlib>
#include <initializer_list>
#include <cstring>

namespace {

void replaceText(char*& field, const char* text) {
    char* copy = text != nullptr ? strdup(text) : nullptr;
    free(field);
    field = copy;
}

}  // namespace

lki_LauncherAppImpC::lki_LauncherAppImpC()
    : m_sName(strdup("")),
      m_sTitle(strdup("")),
      m_nNumFiles(0),
      m_nSize(0),
      m_sVersion(nullptr),
      m_sCopyright(nullptr),
      m_sCacheDir(nullptr) {}

lki_LauncherAppImpC::~lki_LauncherAppImpC() {
    for (char* text : {m_sName, m_sTitle, m_sVersion, m_sCopyright, m_sCacheDir}) free(text);
}

void lki_LauncherAppImpC::SetName(const char* p_sName) { replaceText(m_sName, p_sName); }
void lki_LauncherAppImpC::SetTitle(const char* p_sTitle) { replaceText(m_sTitle, p_sTitle); }
void lki_LauncherAppImpC::SetVersion(const char* p_sVersion) { replaceText(m_sVersion, p_sVersion); }
void lki_LauncherAppImpC::SetCopyright(const char* p_sCopyright) { replaceText(m_sCopyright, p_sCopyright); }
void lki_LauncherAppImpC::SetCacheDir(const char* p_sDir) { replaceText(m_sCacheDir, p_sDir); }
