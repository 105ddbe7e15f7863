// The process-wide state of the configuration variables: the latch, the
// clock, the trace classes and the command-line map.
#include <atomic>

#include "common/confapi/api/ConfVarCmdline.h"
#include "common/confapi/api/ConfVarLatch.h"
#include "common/confapi/api/ConfVarTrace.h"
#include "common/string/api/StringArrayC.h"
#include "common/string/api/StringMapM.h"

TraceClassC TrcReg = {nullptr, "Configuring/Registry"};
TraceClassC TrcRegSearch = {nullptr, "Configuring/Registry/Search"};
TraceClassC TrcRegGet = {nullptr, "Configuring/Registry/Get"};
TraceClassC TrcRegGetRead = {nullptr, "Configuring/Registry/Get/Read"};
TraceClassC TrcRegSet = {nullptr, "Configuring/Registry/Set"};
TraceClassC TrcRegSetWrite = {nullptr, "Configuring/Registry/Set/Write"};
TraceClassC TrcRegDelete = {nullptr, "Configuring/Registry/Delete"};
TraceClassC TrcRegRestore = {nullptr, "Configuring/Registry/Restore"};

// Both objects are made on first use and never destroyed: static variables
// destroyed at exit may still reach them.
LatchC& conflatch() {
    static LatchC* const s_latch = new LatchC;
    return *s_latch;
}

LatchC& confstorelatch() {
    static LatchC* const s_latch = new LatchC;
    return *s_latch;
}

namespace {

std::atomic<ConfVarClockT> s_clock{nullptr};

struct CommandVarsT {
    LatchC latch;  // guards the map and its lists
    StringMapM<StringArrayC*> map;
};

CommandVarsT& command_vars() {
    static CommandVarsT* const s_vars = new CommandVarsT;
    return *s_vars;
}

// The list of name, null when it has none; call with the map's latch held.
StringArrayC* listOf(CommandVarsT& vars, const StringC& name) {
    auto found = vars.map.get(name);
    return found.found() ? found.Value() : nullptr;
}

}  // namespace

YMDTimeC ConfVarNow() {
    const ConfVarClockT clock = s_clock.load(std::memory_order_acquire);
    return clock != nullptr ? clock() : YMDTimeC::now(false);
}

void ConfVarSetClock(ConfVarClockT clock) { s_clock.store(clock, std::memory_order_release); }

ErrorT ConfVarSetCmdline(StringC name, StringC value) {
    CommandVarsT& vars = command_vars();
    vars.latch.enter();
    StringArrayC* list = listOf(vars, name);
    if (list == nullptr) {
        list = new StringArrayC;
        vars.map.add(name, list);
    }
    list->add(value);
    vars.latch.leave();
    return 0;
}

ErrorT ConfVarGetCmdline(StringC name, StringC* value_p) {
    CommandVarsT& vars = command_vars();
    vars.latch.enter();
    const StringArrayC* list = listOf(vars, name);
    if (list != nullptr && value_p != nullptr && list->size() != 0) {
        *value_p = (*list)[0];
    }
    vars.latch.leave();
    return list != nullptr ? 0 : c_confVarNoCmdline;
}

ErrorT ConfVarGetCmdlines(StringC name, const StringArrayC** value_p) {
    CommandVarsT& vars = command_vars();
    vars.latch.enter();
    const StringArrayC* list = listOf(vars, name);
    vars.latch.leave();
    if (list != nullptr && value_p != nullptr) {
        *value_p = list;
    }
    return list != nullptr ? 0 : c_confVarNoCmdline;
}
