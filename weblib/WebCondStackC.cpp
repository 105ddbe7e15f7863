#include "weblib/WebCondC.h"

BooleanT WebCondStackC::Push(WebCondHashT p_eHash) {
    if (index >= c_nMaxUsed) return 0;
    cond_stack[index] = p_eHash;
    done_stack[index] = 0;
    ++index;
    return 1;
}

void WebCondStackC::Pop() {
    if (index > 1) --index;
}

void WebCondStackC::Poke(WebCondHashT p_eHash) {
    if (index > 0) cond_stack[index - 1] = p_eHash;
}

WebCondHashT WebCondStackC::Peek() const { return index > 0 ? cond_stack[index - 1] : HASH_NULL; }

void WebCondStackC::SetDone() {
    if (index > 0) done_stack[index - 1] = 1;
}

BooleanT WebCondStackC::Done() const { return index > 0 ? done_stack[index - 1] : 0; }

BooleanT WebCondStackC::Including() const {
    const WebCondHashT top = Peek();
    return top == HASH_NULL || top == HASH_IF || top == HASH_ELSE;
}
