#include "common/error/api/ErrorTypes.h"

namespace {

struct SevInfoT {
    char m_letter;
    const char* m_traceName;
};

const SevInfoT c_sevInfo[] = {
    {'#', "None"},    {'m', "Monitor"}, {'i', "Information"},
    {'w', "Warning"}, {'e', "Error"},   {'f', "Fatal"},
};

}  // namespace

const char* errSevTraceName(ErrSevT sev) {
    if (sev < ERR_SEV_NONE || sev > ERR_SEV_FATAL) {
        return "";
    }
    return c_sevInfo[sev].m_traceName;
}

bool errSevFromLetter(char c, ErrSevT& sev) {
    for (int i = ERR_SEV_NONE; i <= ERR_SEV_FATAL; ++i) {
        if (c_sevInfo[i].m_letter == c) {
            sev = static_cast<ErrSevT>(i);
            return true;
        }
    }
    return false;
}
