#include "uploader/upllib/UplCopyPlan.h"

#include <cstddef>
#include <set>

bool UplFullAfter(const std::vector<UplLineCopyT>& p_Line, size_t p_At) {
    for (size_t i = p_At + 1; i < p_Line.size(); ++i) {
        if (p_Line[i].m_chain == p_Line[p_At].m_chain && p_Line[i].m_kind == UplCopyKindE::c_Full &&
            p_Line[i].m_refusal == UplRefusalE::c_None) {
            return true;
        }
    }
    return false;
}

namespace {

// The turn of a copy that nothing before it holds back, by what is known
// of it; p_Stays tells whether it keeps its chain behind it.
UplTurnE ownTurn(UplRefusalE p_Refusal, bool p_Superseded, bool& p_Stays) {
    p_Stays = p_Refusal != UplRefusalE::c_None;
    switch (p_Refusal) {
    case UplRefusalE::c_None:
        return UplTurnE::c_Send;
    case UplRefusalE::c_ForGood:
        // Tried once more: the server's file under that name may be gone.
        return p_Superseded ? UplTurnE::c_Supersede : UplTurnE::c_Send;
    case UplRefusalE::c_Unsendable:
        return p_Superseded ? UplTurnE::c_Supersede : UplTurnE::c_Hold;
    case UplRefusalE::c_Passing:
        break;
    }
    return UplTurnE::c_Hold;
}

}  // namespace

std::vector<UplTurnE> UplPlanLine(const std::vector<UplLineCopyT>& p_Line) {
    // Whether a full inventory that may be sent comes later in each copy's
    // chain, from the line's end back.
    std::vector<bool> superseded(p_Line.size(), false);
    std::set<std::string> fullLater;
    for (size_t i = p_Line.size(); i-- > 0;) {
        superseded[i] = fullLater.count(p_Line[i].m_chain) != 0;
        if (p_Line[i].m_kind == UplCopyKindE::c_Full && p_Line[i].m_refusal == UplRefusalE::c_None) {
            fullLater.insert(p_Line[i].m_chain);
        }
    }
    std::vector<UplTurnE> turns;
    std::set<std::string> held;  // chains held behind a copy that stays
    bool stopped = false;        // a passing refusal: nothing more goes out
    for (size_t i = 0; i < p_Line.size(); ++i) {
        const UplLineCopyT& copy = p_Line[i];
        if (stopped || copy.m_refusal == UplRefusalE::c_Passing) {
            stopped = true;
            turns.push_back(UplTurnE::c_Hold);
            continue;
        }
        // A full inventory holds everything its chain held: it ends any hold.
        if (copy.m_kind == UplCopyKindE::c_Full) held.erase(copy.m_chain);
        if (held.count(copy.m_chain) != 0) {
            turns.push_back(superseded[i] ? UplTurnE::c_Supersede : UplTurnE::c_Hold);
            continue;
        }
        bool stays = false;
        turns.push_back(ownTurn(copy.m_refusal, superseded[i], stays));
        if (stays) held.insert(copy.m_chain);
    }
    return turns;
}

bool UplDeltaWouldWait(std::vector<UplLineCopyT> p_Line, const std::string& p_Chain) {
    // A copy the order file does not know (made before it was kept, or
    // restored without it) may be of this chain: it counts as one.
    for (UplLineCopyT& copy : p_Line) {
        if (copy.m_chain.empty()) copy.m_chain = p_Chain;
    }
    p_Line.push_back({UplCopyKindE::c_Delta, p_Chain, UplRefusalE::c_None});
    return UplPlanLine(p_Line).back() != UplTurnE::c_Send;
}
