// Path expansion of the variable list: one left-to-right scan with the
// $( ) references and the '$' and '%' escapes.
#include <string>

#include "common/cmnlib/CmnString.h"
#include "common/comlib/JexStringC.h"
#include "common/string/api/Sys8C.h"
#include "envlib/SxlEnvParamI.h"
#include "envlib/env_EnvOptsC.h"
#include "envlib/env_EnvironmentI.h"
#include "sxklib/SXContextC.h"
#include "sxklib/sxk_ShortPathNameCacheC.h"
#include "sxklib/sxk_VariableListC.h"

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isNameChar(char c) { return isLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// The longest run of name characters from position i on (i moves past it).
std::string scanName(const std::string& p_Path, size_t& i) {
    const size_t start = i;
    while (i < p_Path.size() && isNameChar(p_Path[i])) ++i;
    return p_Path.substr(start, i - start);
}

// The value of a name in the task context's environment, marking the
// variable as used along the chain; false when the context has no such name.
bool contextValue(const std::string& p_Name, std::string& p_Value) {
    env_EnvironmentI& env = SXContextC::Current().GetEnv();
    const StringC name(p_Name.c_str(), StringC::CC_SYS8);
    // A name that exists with an empty value still counts as found, so appendReference does not go
    // on to GetEnvironment.
    if (!env.Exists(name)) return false;
    const env_EnvOptsC opts(name, env_EnvOptsC::options_default);
    p_Value = Sys8C(env.Get(opts).Get()).value();
    env.PropagateOptions(opts, static_cast<long>(env_EnvOptsC::store_persistent));
    return true;
}

}  // namespace

char* sxk_VariableListC::ExpandPath(const char* p_sPath, BooleanT p_bSlashes, const char*,
                                    BooleanT p_bUseOldExpansion) const {
    if (p_sPath == nullptr) return nullptr;
    std::string path(p_sPath);
    if (p_bSlashes) {
        // Done before the scan, so only the path's own backslashes change; those in a substituted
        // value stay.
        for (char& c : path) {
            if (c == '\\') c = '/';
        }
    }
    std::string out;
    out.reserve(path.size());
    const size_t n = path.size();
    size_t i = 0;
    while (i < n) {
        const char c = path[i];
        // The zero byte stands for the end of the path. A '$' there matches no reference or escape
        // and is copied, while a '%' there adds nothing.
        const char next = i + 1 < n ? path[i + 1] : '\0';
        if (c == '$' && (next == '$' || next == '%')) {
            out += next;
            i += 2;
        } else if (c == '$' && next == '(') {
            i += 2;
            const bool shortForm = i < n && path[i] == '~';
            if (shortForm) ++i;
            const std::string name = scanName(path, i);
            // The closing parenthesis is optional, so "$(Name" reads like "$(Name)". Any other
            // character ends the name too: "$(A-B)" looks up A and then copies "-B)" as text.
            if (i < n && path[i] == ')') ++i;
            appendReference(out, name, shortForm);
        } else if (c == '$' && p_bUseOldExpansion && isLetter(next)) {
            // Only a letter starts this form, so "$1" stays as it is. The name runs as far as it
            // can: "$Dir_x/y" asks for Dir_x, not Dir.
            ++i;
            appendReference(out, scanName(path, i), false);
        } else if (c == '%') {
            // Both characters are consumed together, so the second one cannot start a reference:
            // "%$(Name)" gives the text "$(Name)". A '%' before some other character is kept along
            // with it.
            if (next == '%' || next == '$' || next == ':') {
                out += next;
            } else if (next != '\0') {
                out += c;
                out += next;
            }
            i += 2;
        } else {
            out += c;
            ++i;
        }
    }
    return StrDup(out.c_str());
}

void sxk_VariableListC::appendReference(std::string& p_Out, const std::string& p_Name,
                                        bool p_bShortForm) const {
    if (p_Name.empty()) return;
    std::string value;
    if (!contextValue(p_Name, value)) {
        const char* own = GetEnvironment(p_Name.c_str());
        if (own == nullptr) return;
        value = own;
    }
    if (p_bShortForm) {
        // Only the substituted value is shortened, before it is joined to the text around it.
        JexStringC shortPath;
        sxk_ShortPathNameCacheC::LongToShort(JexStringC(value.c_str()), shortPath, JexStringC(""));
        value = shortPath.c_str();
    }
    p_Out += value;
}
