#include "common/string/api/StringControls.h"

#include <string>

#include "common/cmnlib/CmnControls.h"
#include "common/string/api/UTF8C.h"

namespace {

std::string bytesOf(const StringC& p_Text) {
    const UTF8C bytes(p_Text);
    return std::string(reinterpret_cast<const char*>(bytes.value()), bytes.bytes());
}

bool holdsControls(const ArgListC& p_Args);

bool holdsControls(const ArgC& p_Arg) {
    switch (p_Arg.t) {
        case ArgC::String: return CmnHasControls(bytesOf(static_cast<const ArgStringC&>(p_Arg).m));
        case ArgC::CharStar: return p_Arg.asCharStar() != nullptr && CmnHasControls(p_Arg.asCharStar());
        case ArgC::ArgList: return holdsControls(p_Arg.asArgList());
        default: return false;
    }
}

bool holdsControls(const ArgListC& p_Args) {
    for (ssize_t i = 0; i < p_Args.size(); ++i) {
        if (holdsControls(*p_Args[i])) return true;
    }
    return false;
}

// Appends a copy of p_Arg, its texts escaped.
void appendEscaped(ArgListC& p_Out, const ArgC& p_Arg) {
    switch (p_Arg.t) {
        case ArgC::Bool: p_Out << ArgBoolC(p_Arg.asBool()); return;
        case ArgC::Int16: p_Out << ArgInt16C(p_Arg.asInt16()); return;
        case ArgC::Int32: p_Out << ArgInt32C(p_Arg.asInt32()); return;
        case ArgC::Int64: p_Out << ArgInt64C(p_Arg.asInt64()); return;
        case ArgC::Unsigned16: p_Out << ArgUnsigned16C(p_Arg.asUnsigned16()); return;
        case ArgC::Unsigned32: p_Out << ArgUnsigned32C(p_Arg.asUnsigned32()); return;
        case ArgC::Unsigned64: p_Out << ArgUnsigned64C(p_Arg.asUnsigned64()); return;
        case ArgC::Real: p_Out << ArgRealC(p_Arg.asReal()); return;
        case ArgC::UCS4: p_Out << ArgUCS4C(p_Arg.asUCS4()); return;
        case ArgC::String: p_Out << StringEscapeControls(static_cast<const ArgStringC&>(p_Arg).m); return;
        case ArgC::DateTime: p_Out << ArgDateTimeC(p_Arg.asDateTime()); return;
        case ArgC::ObjRef: p_Out << ArgObjRefC(p_Arg.asObjRef()); return;
        case ArgC::Guid: p_Out << ArgGuidC(p_Arg.asGuid()); return;
        case ArgC::ArgList: p_Out << ArgArgListC(StringEscapeArgs(p_Arg.asArgList())); return;
        case ArgC::CharStar: {
            const char* text = p_Arg.asCharStar();
            p_Out << CmnEscapeControls(text != nullptr ? text : "").c_str();
            return;
        }
        case ArgC::TimeVal: p_Out << ArgTimeValC(p_Arg.asTimeVal()); return;
        case ArgC::User: p_Out << p_Arg.asUser(); return;
        default: p_Out << ArgNullC(); return;
    }
}

}  // namespace

StringC StringEscapeControls(const StringC& p_Text) {
    const std::string text = bytesOf(p_Text);
    if (!CmnHasControls(text)) return p_Text;
    const std::string escaped = CmnEscapeControls(text);
    return StringC(escaped.data(), escaped.size(), StringC::CC_UTF8);
}

ArgListC StringEscapeArgs(const ArgListC& p_Args) {
    if (!holdsControls(p_Args)) return p_Args;
    ArgListC out;
    for (ssize_t i = 0; i < p_Args.size(); ++i) appendEscaped(out, *p_Args[i]);
    return out;
}
