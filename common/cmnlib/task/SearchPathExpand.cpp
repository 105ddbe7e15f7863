// Template expansion: each ':'-separated element is expanded into a path and
// searched; %E expands a variable's value as a template of its own and %X
// ends the expansion.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/cmnlib/CmnDir.h"
#include "common/cmnlib/CmnPath.h"
#include "common/cmnlib/task/NPrefsC.h"
#include "common/cmnlib/task/PrefInfo.h"
#include "common/cmnlib/task/PrefsMessages.h"
#include "common/cmnlib/task/SearchPathC.h"
#include "common/cmnlib/task/TaskPrefs.h"
#include "common/file/PrefsC.h"

namespace {

const size_t c_pathLimit = 4096;

bool isNameChar(char c) { return isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

bool present(const char* text) { return text != nullptr && *text != '\0'; }

// The part of LANG that which names: 'l' language (before '_'), 't'
// territory (between '_' and '.'), 'c' codeset (after '.').
std::string langPart(const std::string& lang, char which) {
    const size_t dot = lang.find('.');
    const std::string base = lang.substr(0, dot);
    const size_t underscore = base.find('_');
    if (which == 'l') return base.substr(0, underscore);
    if (which == 't') return underscore == std::string::npos ? "" : base.substr(underscore + 1);
    return dot == std::string::npos ? "" : lang.substr(dot + 1);
}

// The directory of a preference file without trailing '/' (the first
// character stays).
std::string fileDirectory(const char* file) {
    std::vector<char> in(file, file + strlen(file) + 1);
    std::vector<char> out(in.size() + 2);
    if (DirName(in.data(), out.data()) == nullptr) return std::string();
    std::string dir(out.data());
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

// Skips the rest of a token's long form when it follows.
void skipLongForm(const char*& p, const char* rest) {
    const size_t len = strlen(rest);
    if (strncmp(p, rest, len) == 0) p += len;
}

// One run of ProcessPathPrivate over one template.
class TemplateRunC {
public:
    TemplateRunC(SearchPathC& search, const char* var, const char* name, const char* suffix,
                 short flags, PrefsC* from)
        : m_search(search),
          m_var(var),
          m_name(present(name) ? name : GetAppName()),
          m_suffix(present(suffix) ? suffix : nullptr),
          m_flags(flags),
          m_from(from) {}

    BooleanT run(const char* path) {
        const char* p = path != nullptr ? path : "";
        while (true) {
            if (!element(p)) return m_result;
            if (*p != ':') break;
            ++p;
        }
        m_search.stopsearch = true;
        return m_result;
    }

private:
    // Expands and searches one element; false when the expansion ends.
    bool element(const char*& p) {
        const char* start = p;
        m_out.clear();
        m_name_used = false;
        m_suffix_used = m_name != nullptr && m_suffix != nullptr &&
                        strlen(m_name) >= strlen(m_suffix) &&
                        strcmp(m_name + strlen(m_name) - strlen(m_suffix), m_suffix) == 0;
        m_by_e = false;
        m_failed.clear();
        m_failed_any = false;
        while (*p != '\0' && *p != ':') {
            if (*p == '$' && (p[1] == '(' || isalpha(static_cast<unsigned char>(p[1])))) {
                environmentReference(++p);
            } else if (*p == '%') {
                ++p;
                if (!token(p)) return false;
            } else {
                m_out += *p++;
            }
        }
        return finishElement(std::string(start, p));
    }

    bool finishElement(const std::string& unexpanded) {
        if (m_by_e) return true;
        if (m_failed_any) {
            NPrefsC* prefs = GetCurrentPrefs();
            if (prefs != nullptr) {
                prefs->PrefsDebug(c_prefsNoExpand, c_prefsMessages.Record(c_prefsNoExpand), m_failed.c_str(),
                                  unexpanded.c_str());
            }
            return true;
        }
        if (m_out.empty()) return true;
        if (m_search.FindMatch(m_out.c_str(), m_name_used ? nullptr : m_name,
                               m_suffix_used ? nullptr : m_suffix, m_flags)) {
            m_result = true;
            if ((m_flags & SP_FIRST) != 0) return stopAtFirst();
        }
        return true;
    }

    bool stopAtFirst() {
        m_search.stopsearch = true;
        return false;
    }

    void environmentReference(const char*& p) {
        if (*p == '(') ++p;
        const char* start = p;
        while (isNameChar(*p)) ++p;
        const std::string name(start, p);
        if (*p == ')') ++p;
        const char* value = getenv(name.c_str());
        if (value != nullptr) m_out += value;
    }

    void fail(const char* letters) {
        if (!m_failed_any) m_failed = letters;
        m_failed_any = true;
    }

    void insert(const char* value, const char* letters) {
        if (present(value)) {
            m_out += value;
        } else {
            fail(letters);
        }
    }

    // A set variable, even when empty; unset fails the element.
    void insertSet(const char* value, const char* letters) {
        if (value != nullptr) {
            m_out += value;
        } else {
            fail(letters);
        }
    }

    // p is after the '%'; false when the expansion ends (%X, or a first
    // match inside %E with SP_FIRST).
    bool token(const char*& p) {
        const char letter = *p;
        if (letter == '\0') {
            fail("");  // a lone '%' at the end names no token
            return true;
        }
        ++p;
        switch (letter) {
            case ':':
            case '$':
            case '%':
                m_out += letter;
                return true;
            case 'A':
                insert(GetAppPath(), "A");
                return true;
            case 'B':
                skipLongForm(p, "ASE");
                insertSet(AccessEnv("VYRBASE"), "B");
                return true;
            case 'C':
                return directoryToken(p);
            case 'E':
                return expandVariable();
            case 'F':
                appendIf(GetFamilyName());
                return true;
            case 'f':
                appendIf(GetFamilyNameLC());
                return true;
            case 'L':
                insertSet(AccessEnv("LANG"), "L");
                return true;
            case 'l':
            case 't':
            case 'c':
                langToken(letter);
                return true;
            case 'N':
                skipLongForm(p, "AME");
                insert(m_name, "N");
                m_name_used = true;
                return true;
            case 'P':
                fileToken();
                return true;
            case 'S':
                suffixToken(p);
                return true;
            case 'T':
                skipLongForm(p, "EMP");
                m_out += temporaryDirectory();
                return true;
            case 'U':
                insert(GetUserPrefsPath(), "U");
                return true;
            case 'V': {
                const char* version = GetVersionStr();
                if (present(version)) {
                    m_out.append(version, strnlen(version, 2));
                } else {
                    fail("V");
                }
                return true;
            }
            case 'W':
                if (strncmp(p, "IN", 2) == 0) {
                    p += 2;
                    m_out += GetWindowsPath();
                } else {
                    insert(GetPWDPath(), "W");
                }
                return true;
            case 'X':
                m_search.stopsearch = false;
                return false;
            default: {
                const char letters[2] = {letter, '\0'};
                fail(letters);
                return true;
            }
        }
    }

    void appendIf(const char* value) {
        if (value != nullptr) m_out += value;
    }

    // %CWD, or %C / %CACHE.
    bool directoryToken(const char*& p) {
        if (strncmp(p, "WD", 2) == 0) {
            p += 2;
            char cwd[c_pathLimit];
            const int len = GetCWD(cwd, sizeof(cwd));
            if (len > 0 && static_cast<size_t>(len) < sizeof(cwd)) m_out += cwd;
            return true;
        }
        skipLongForm(p, "ACHE");
        NPrefsC* prefs = GetCurrentPrefs();
        const char* def = present(m_name) ? m_name : nullptr;
        const char* cache =
            prefs != nullptr ? prefs->GetString("Launcher", "CacheDirectory", def) : def;
        if (cache != nullptr) {
            m_out += cache;
        } else {
            fail("C");
        }
        return true;
    }

    void langToken(char which) {
        const char* lang = AccessEnv("LANG");
        if (lang == nullptr) return;
        const char letters[2] = {which, '\0'};
        insert(langPart(lang, which).c_str(), letters);
    }

    void fileToken() {
        if (m_from == nullptr) {
            fail("P");
            return;
        }
        if (m_from->Name() != nullptr) m_out += fileDirectory(m_from->Name());
    }

    // %S once per element, or %SYS.
    void suffixToken(const char*& p) {
        if (strncmp(p, "YS", 2) == 0) {
            p += 2;
            insert(GetWindowsSystemPath(), "SYS");
            return;
        }
        if (m_suffix == nullptr) {
            fail("S");
            return;
        }
        if (!m_suffix_used) m_out += m_suffix;
        m_suffix_used = true;
    }

    static const char* temporaryDirectory() {
        for (const char* var : {"TMPDIR", "TMP", "TEMP"}) {
            const char* value = getenv(var);
            if (value != nullptr) return value;
        }
        return "/tmp";
    }

    // %E: the variable's value as a template of its own whose matches go
    // straight into the list; the element itself is not searched.
    bool expandVariable() {
        const char* value = m_var != nullptr ? getenv(m_var) : nullptr;
        if (value == nullptr) {
            fail("E");
            return true;
        }
        m_by_e = true;
        const short flags = static_cast<short>(m_flags | SP_KEEP);
        if (m_search.ProcessPathPrivate(nullptr, m_name, m_suffix, value, flags, nullptr)) {
            m_result = true;
            if ((m_flags & SP_FIRST) != 0) return stopAtFirst();
        }
        return true;
    }

    SearchPathC& m_search;
    const char* m_var;
    const char* m_name;
    const char* m_suffix;
    short m_flags;
    PrefsC* m_from;
    BooleanT m_result = false;

    std::string m_out;
    bool m_name_used = false;
    bool m_suffix_used = false;
    bool m_by_e = false;
    bool m_failed_any = false;
    std::string m_failed;
};

}  // namespace

BooleanT SearchPathC::ProcessPathPrivate(const char* var, const char* name, const char* suffix,
                                         const char* path, short flags, PrefsC* from) {
    if ((flags & SP_KEEP) == 0) InitialiseSlots();
    TemplateRunC run(*this, var, name, suffix, flags, from);
    return run.run(path);
}
