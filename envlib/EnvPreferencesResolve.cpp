// $(Name) expansion of EnvPreferencesC.
//
// Text inserted for a reference is scanned again, as the reference rules
// want, except that a reference the inner expansion kept because it named the
// variable being expanded there (a self-reference such as B = x$(B)) is
// passed over: expanding it again would insert the same text for ever. So is
// a reference found in text inserted for a reference to the same name (the
// inner scan may have stepped over it), for the same reason. The working text
// never grows past c_uMaxText characters, and one expansion does at most
// c_uMaxWork units of work in all: c_uRefWork for each reference it expands
// and the length of the text for each insertion. A reference past either
// limit ends the scan, left in place.
#include "common/string/api/StringC.h"
#include "envlib/EnvPreferencesC.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvironmentI.h"

#include <vector>

namespace {

const size_t c_uMaxText = 1u << 20;
const size_t c_uMaxWork = 1u << 26;
const size_t c_uRefWork = 4096;

// Text inserted for the reference to m_name.
struct RegionT {
    size_t m_start;
    size_t m_end;
    StringC m_name;
};

// Names compared ignoring case; a handful at most.
class NameSetT {
  public:
    BooleanT has(const StringC& p_Name) const {
        for (const StringC& name : m_names) {
            if (name.equalCI(p_Name)) return 1;
        }
        return 0;
    }
    void add(const StringC& p_Name) {
        if (!has(p_Name)) m_names.push_back(p_Name);
    }
    void add(const NameSetT& p_Other) {
        for (const StringC& name : p_Other.m_names) add(name);
    }

  private:
    std::vector<StringC> m_names;
};

}  // namespace

class EnvPreferencesC::ResolverT {
  public:
    explicit ResolverT(EnvPreferencesC& p_Prefs) : m_prefs(p_Prefs) {}

    // The expansion; p_Kept receives the names of the references left in
    // the result because they referred to the variable being expanded.
    StringC resolve(const StringC& p_Option, BooleanT p_isVar, int p_Level, NameSetT& p_Kept) {
        StringC text;
        if (p_isVar) {
            if (!m_prefs.Exists(p_Option)) {
                return m_prefs.m_EmptyIfNotExist ? StringC() : open() + p_Option + StringC(UCS4T(')'));
            }
            text = m_prefs.m_Environment
                       ->Get(env_EnvOptsC(p_Option, env_EnvOptsC::options_default))
                       .Get();
        } else {
            text = p_Option;
        }
        if (p_Level <= 0) return StringC();
        scan(text, p_Option, p_Level, p_Kept);
        return text;
    }

  private:
    static const StringC& open() {
        static const StringC text("$(", StringC::CC_ASCII);
        return text;
    }

    // Whether p_At lies in inserted text; with p_Name, in text inserted for
    // a reference to that name.
    static BooleanT inside(const std::vector<RegionT>& p_Regions, size_t p_At,
                           const StringC* p_Name = nullptr) {
        for (const RegionT& region : p_Regions) {
            if (p_At < region.m_start || p_At >= region.m_end) continue;
            if (p_Name == nullptr || region.m_name.equalCI(*p_Name)) return 1;
        }
        return 0;
    }

    // Takes p_Cost from the work left; false once that is used up.
    BooleanT charge(size_t p_Cost) {
        if (p_Cost > m_workLeft) return 0;
        m_workLeft -= p_Cost;
        return 1;
    }

    void scan(StringC& p_Text, const StringC& p_Option, int p_Level, NameSetT& p_Kept) {
        std::vector<RegionT> inserted;
        NameSetT innerKept;
        ssize_t position = -1;
        for (;;) {
            const ssize_t start = p_Text.find(open(), position);
            if (start < 0) break;
            const ssize_t close = p_Text.find(UCS4T(')'), start);
            if (close < 0) break;
            const size_t at = static_cast<size_t>(start);
            const size_t refLength = static_cast<size_t>(close - start) + 1;
            const StringC name = p_Text.substr(at + 2, static_cast<ssize_t>(refLength - 3));
            position = start;
            if (name.equalCI(p_Option)) {
                p_Kept.add(name);
            } else if ((inside(inserted, at) && innerKept.has(name)) ||
                       inside(inserted, at, &name)) {
                p_Kept.add(name);
            } else {
                if (!charge(c_uRefWork)) break;
                NameSetT kept;
                const StringC value = resolve(name, 1, p_Level - 1, kept);
                if (p_Text.length() - refLength + value.length() > c_uMaxText) break;
                if (!charge(p_Text.length() + value.length())) break;
                p_Text.remove(at, static_cast<ssize_t>(refLength));
                p_Text.insert(at, value);
                for (RegionT& region : inserted) {
                    if (region.m_end <= at) continue;
                    region.m_end = region.m_end < at + refLength
                                       ? at
                                       : region.m_end - refLength + value.length();
                }
                inserted.push_back(RegionT{at, at + value.length(), name});
                innerKept.add(kept);
            }
            if (static_cast<size_t>(position) == p_Text.length()) break;
        }
    }

    EnvPreferencesC& m_prefs;
    size_t m_workLeft = c_uMaxWork;
};

StringC EnvPreferencesC::ResolveValue(StringC p_Option, BooleanT p_isVar, int p_Level) {
    NameSetT kept;
    return ResolverT(*this).resolve(p_Option, p_isVar, p_Level, kept);
}
