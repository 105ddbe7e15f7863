/*
 * Stores a variable with its two flags and handles its form in an environment block: NewSetting
 * builds an entry and CompareName matches one. Static members keep two process-wide texts, while
 * the registry functions give fixed answers that let callers run unchanged.
 */
#include "sxklib/sxk_VariableC.h"

#include <cstring>
#include <string>

#include "common/cmnlib/CmnString.h"
#include "sxklib/sxk_ListIteratorC.h"
#include "sxklib/sxk_RStringListC.h"
#include "sxklib/sxk_StringListC.h"

const char sxk_VariableC::c_cEscapeChar = '$';
const char* const sxk_VariableC::c_sCharsToEscape = "$%";
// Null means unset, which the getters turn into an empty text; only the setters free and replace
// these two.
char* sxk_VariableC::s_sSXProgPath = nullptr;
char* sxk_VariableC::m_sHKCULocation = nullptr;

sxk_VariableC::sxk_VariableC(const char* p_sName, const char* p_sValue, BooleanT p_bEnvironment,
                             BooleanT p_bOverride)
    : sxk_TagC(p_sName, p_sValue),
      m_bEnvironment(p_bEnvironment ? 1 : 0),
      m_bOverride(p_bEnvironment && p_bOverride ? 1 : 0) {}

// The name PATH with the value /bin gives "PATH=/bin"; a null name counts as empty, as in
// CompareName.
char* sxk_VariableC::NewSetting() const {
    std::string text = m_sName != nullptr ? m_sName : "";
    text += '=';
    if (m_sValue != nullptr) text += m_sValue;
    return StrDup(text.c_str());
}

int sxk_VariableC::CompareName(const char* p_sEntry) const {
    if (p_sEntry == nullptr) return 1;
    const char* name = m_sName != nullptr ? m_sName : "";
    const size_t length = strlen(name);
    // strncmp also stops at a terminator, so an entry shorter than the name differs here and the
    // index below stays within the entry.
    const int head = strncmp(p_sEntry, name, length);
    if (head != 0) return head;
    const unsigned char next = static_cast<unsigned char>(p_sEntry[length]);
    // For the name PATH, "PATH=/bin" gives 0 and "PATHX=1" gives 88, the code of 'X'. Being
    // unsigned, bytes above 127 count as larger too.
    return next == '=' ? 0 : next;
}

void sxk_VariableC::GetSXProgPath(const char** p_psPath) {
    if (p_psPath != nullptr) *p_psPath = s_sSXProgPath != nullptr ? s_sSXProgPath : "";
}

void sxk_VariableC::SetSXProgPath(const char* p_sPath) {
    // Copied before the old text goes, so a pointer from GetSXProgPath may be passed back in.
    char* copy = StrDup(p_sPath);
    delete[] s_sSXProgPath;
    s_sSXProgPath = copy;
}

const char* sxk_VariableC::GetHKCULocation() {
    return m_sHKCULocation != nullptr ? m_sHKCULocation : "";
}

void sxk_VariableC::SetHKCULocation(const char* p_sLocation) {
    // A location once set can therefore be replaced but not cleared.
    if (p_sLocation == nullptr || *p_sLocation == '\0') return;
    char* copy = StrDup(p_sLocation);
    delete[] m_sHKCULocation;
    m_sHKCULocation = copy;
}

char* sxk_VariableC::GetRegistry(const char*, const char*) { return nullptr; }

sxk_StringListC* sxk_VariableC::GetRegistrySubKeys(const char*) { return nullptr; }

BooleanT sxk_VariableC::ExistsRegistry(const char*, const char*) { return false; }

BooleanT sxk_VariableC::ExistsRegistryKey(const char*) { return false; }

BooleanT sxk_VariableC::KeyAndSubkeysEmpty(const char*) { return false; }

BooleanT sxk_VariableC::SetRegistry(const char*, const char*, const char*) { return false; }

BooleanT sxk_VariableC::CanEditRegistryKey(const char*) { return false; }

void sxk_VariableC::DeleteRegistry(const char*, const char*) {}

void sxk_VariableC::DeleteKeyTree(const char*) {}

void sxk_VariableC::SetSXRegistryBase(const char*) {}

void sxk_VariableC::GetSXRegistryBase() {}

// Answers true, unlike the existence queries above.
BooleanT sxk_VariableC::AddRemoveEntryExists(const char*) { return true; }

sxk_StringListC* sxk_VariableC::GetRegistryNames(const char*) {
    // An empty list rather than the null of GetRegistrySubKeys, so the result can be walked
    // without a test.
    return new sxk_StringListC(false, true, true);
}

void sxk_VariableC::DeleteEmptyKeys(sxk_RStringListC* p_poList) {
    if (p_poList == nullptr) return;
    // The loop removes no pair from the list, so plain Next() is enough.
    for (sxk_ListIteratorC it(p_poList); !it.IsDone(); it.Next()) {
        const auto* pair = static_cast<const sxk_RSLelementT*>(it.CurrentItem());
        std::string key = pair->getS1() != nullptr ? pair->getS1() : "";
        // Key "A" and subkey "B" become "A\B"; with a null or empty subkey the key stands alone.
        if (pair->getS2() != nullptr && *pair->getS2() != '\0') key.append("\\").append(pair->getS2());
        // ExistsRegistryKey is constantly false here, so the deletion is not reached.
        if (ExistsRegistryKey(key.c_str()) && KeyAndSubkeysEmpty(key.c_str())) {
            DeleteKeyTree(key.c_str());
        }
    }
}
