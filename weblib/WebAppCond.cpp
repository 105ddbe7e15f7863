// The conditional reader: only the lines of included branches.
#include <cstring>
#include <memory>
#include <string>

#include "common/string/api/Sys8C.h"
#include "weblib/WebAppC.h"
#include "weblib/WebCondC.h"
#include "weblib/WebErrors.h"
#include "weblib/WebText.h"

// The top of the stack records the state of the innermost #if: HASH_IF for a branch that holds,
// HASH_ELIF for one passed over, HASH_ELSE or HASH_ENDIF after #else. For a false #if, a true
// #elif and an #else, the top goes from HASH_ELIF to HASH_IF to HASH_ENDIF, and #endif pops it.
bool WebAppC::HandleDirective(const char* p_sLine, const char* p_sPlatform,
                              const char* p_sGUIType) {
    WebCondC cond(p_sLine, p_sPlatform, p_sGUIType);
    const char* line = cond.Line() != nullptr ? cond.Line() : "";
    const WebCondHashT top = stack.Peek();
    switch (cond.HashType()) {
        case HASH_IF: {
            // Index 3 is the character right after "#if", so "#if(" is refused.
            if (!webtext::IsBlank(line[3])) {
                WebReport(c_errWebInvalidClause, "#if");
                return false;
            }
            const bool including = stack.Including();
            if (stack.index >= WebCondStackC::c_nMaxUsed) {
                WebReport(c_errWebUnexpectedDirective, "#if");
                return false;
            }
            // Inside an excluded branch the condition is not evaluated. Marking the level as done
            // at once keeps its later #elif and #else excluded as well.
            if (!including) {
                stack.Push(HASH_ELIF);
                stack.SetDone();
            } else if (cond.Evaluate()) {
                stack.Push(HASH_IF);
                stack.SetDone();
            } else {
                stack.Push(HASH_ELIF);
            }
            return true;
        }
        case HASH_ELIF:
            if (!webtext::IsBlank(line[5])) {
                WebReport(c_errWebInvalidClause, "#elif");
                return false;
            }
            // After #else the top is HASH_ELSE or HASH_ENDIF, so an #elif that follows it is
            // refused here, as is one outside a block.
            if (top != HASH_IF && top != HASH_ELIF) {
                WebReport(c_errWebUnexpectedDirective, "#elif");
                return false;
            }
            if (stack.Done()) {
                stack.Poke(HASH_ELIF);
            } else if (cond.Evaluate()) {
                stack.Poke(HASH_IF);
                stack.SetDone();
            } else {
                stack.Poke(HASH_ELIF);
            }
            return true;
        case HASH_ELSE:
            if (top != HASH_IF && top != HASH_ELIF) {
                WebReport(c_errWebUnexpectedDirective, "#else");
                return false;
            }
            // #else is included just when no earlier branch of this level was taken.
            stack.Poke(stack.Done() ? HASH_ENDIF : HASH_ELSE);
            return true;
        case HASH_ENDIF:
            if (top == HASH_NULL) {
                WebReport(c_errWebUnexpectedDirective, "#endif");
                return false;
            }
            stack.Pop();
            return true;
        default:
            WebReport(c_errWebUnexpectedDirective, line);
            return false;
    }
}

// The condition stack is a member, so an #if opened in one call still counts in the next. Platform
// and GUI type come from the arguments, or from GetOS and GetGUI where an argument is null.
WebLineC* WebAppC::NextMatchingLine(FILE* p_fp, const char* p_sPlatform,
                                    const char* p_sGUIType) {
    const Sys8C os(p_sPlatform == nullptr ? GetOS() : StringC());
    const Sys8C gui(p_sGUIType == nullptr ? GetGUI() : StringC());
    const std::string platform = p_sPlatform != nullptr ? p_sPlatform : webtext::OrEmpty(os.value());
    const std::string guiType = p_sGUIType != nullptr ? p_sGUIType : webtext::OrEmpty(gui.value());
    for (;;) {
        std::unique_ptr<char[]> text(ReadLine(p_fp));
        if (!text) return nullptr;
        // Directives are caught before NewLine, so they are evaluated with the values chosen
        // above.
        if (text[0] == '#') {
            if (!HandleDirective(text.get(), platform.c_str(), guiType.c_str())) return nullptr;
            continue;
        }
        WebLineC* line = NewLine(text.get());
        if (line == nullptr) continue;
        if (line->Type() == LINE_BLANK || line->Type() == LINE_COMMENT) {
            delete line;
            continue;
        }
        // The stream now stands at the data of the returned entry, if it has some. The caller has
        // to move past it before the next call.
        if (stack.Including()) return line;
        // Excluded entries are parsed too because their length is needed: unskipped data would be
        // read as index lines.
        const int64_t length = line->EntryLength();
        delete line;
        if (!SkipData(p_fp, length)) return nullptr;
    }
}
