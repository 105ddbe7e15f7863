// What may go out of a line of waiting copies: the one rule, over the
// copies in the order they were made. Each copy belongs to a chain (one
// inventory type of one configuration): a delta was made against the copy
// before it in its chain, so it goes only once that one went. A copy that
// stays behind (one the server refused for good, one that cannot be sent)
// keeps every later copy of its chain behind it, up to the next full
// inventory, which holds everything they held: that full ends the hold,
// and the copies it passes are superseded by it (never sent; they go once
// it was delivered). A passing refusal (the server may take the copy next
// time) keeps the copy in line, and nothing more goes out this time.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class UplCopyKindE { c_Full, c_Delta };

// What is known of a copy before its turn, or what its turn gave.
enum class UplRefusalE {
    c_None,        // may be sent
    c_ForGood,     // the server refused it for good (now or in an earlier run)
    c_Unsendable,  // it cannot be sent at all (a second name, say)
    c_Passing,     // the server failed it for now (500, 507, a full quota)
};

enum class UplTurnE {
    c_Send,       // goes out now (a copy refused for good is tried once more)
    c_Hold,       // stays in line for a later run
    c_Supersede,  // a full inventory after it replaces it: not sent
};

struct UplLineCopyT {
    UplCopyKindE m_kind;
    std::string m_chain;
    UplRefusalE m_refusal;
};

// The turn of each copy of p_Line (oldest first), one per copy.
std::vector<UplTurnE> UplPlanLine(const std::vector<UplLineCopyT>& p_Line);

// Whether a full inventory of the chain of p_Line's copy p_At, one that
// may be sent, comes after it: that copy is superseded by it.
bool UplFullAfter(const std::vector<UplLineCopyT>& p_Line, size_t p_At);
// Whether a copy that stands at p_Line's end would be held back there: a
// delta of chain p_Chain made now would not have its base at the server.
bool UplDeltaWouldWait(std::vector<UplLineCopyT> p_Line, const std::string& p_Chain);
