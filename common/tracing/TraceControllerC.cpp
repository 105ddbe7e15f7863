#include "common/tracing/TraceControllerC.h"

#include <string>
#include <vector>

#include "common/cmnlib/CmnString.h"
#include "common/cmnlib/CmnSys.h"
#include "common/cmnlib/assert.h"
#include "common/tracing/TraceClassName.h"
#include "common/tracing/TraceHoldC.h"

namespace {

constexpr int c_defaultIncrement = 1;
constexpr TraceTimeT c_ticksPerSecond = 1000000;

int clampDetail(int detail) {
    return detail < c_traceMinDetail ? c_traceMinDetail
                                     : (detail > c_traceMaxDetail ? c_traceMaxDetail : detail);
}

TraceEnabledT bitOf(int slot) { return TraceEnabledT{1} << slot; }

}  // namespace

TraceControllerC::TraceControllerC()
    : program_name(nullptr), task_id(0), trace_descr_file(nullptr), start_tod() {
    TraceTimeT origin = 0;
    (void)getTimer(&origin);
}

TraceControllerC::~TraceControllerC() {
    clear();
    for (size_t i = 0; i < m_classes.size(); ++i) {
        delete m_classes[i];
    }
    delete[] program_name;
    delete[] trace_descr_file;
}

ErrorT TraceControllerC::registerConsumer(TraceConsumerI* consumer, int, int detail) {
    TraceHoldC hold(m_latch);
    int i = freeSlot();
    if (i >= c_traceMaxConsumers) {
        return c_errTraceSlotsFull;
    }
    if (i < slotCount()) {
        clearSlotBits(bitOf(i));
    }
    putSlot(i, consumer, c_traceMaxDetail);
    return setDetail(consumer, detail);
}

ErrorT TraceControllerC::unregisterConsumer(TraceConsumerI* consumer) {
    TraceHoldC hold(m_latch);
    int i = slotOf(consumer);
    if (i < 0) {
        return c_errTraceNoConsumer;
    }
    slot(i).consumer = nullptr;
    return 0;
}

ErrorT TraceControllerC::setDetail(TraceConsumerI* consumer, int detail) {
    TraceHoldC hold(m_latch);
    int i = slotOf(consumer);
    if (i < 0) {
        return c_errTraceNoConsumer;
    }
    slot(i).detail = clampDetail(detail);
    TraceEnabledT bit = bitOf(i);
    for (size_t c = 0; c < m_classes.size(); ++c) {
        TraceControlVarC* cls = m_classes[c];
        if (cls->parent == nullptr || (cls->specified & bit) != 0) {
            recompute(cls);
        }
    }
    return 0;
}

ErrorT TraceControllerC::enable(TraceConsumerI* consumer, const char* trace_class) {
    return changeMasks(consumer, trace_class, true, true);
}

ErrorT TraceControllerC::disable(TraceConsumerI* consumer, const char* trace_class) {
    return changeMasks(consumer, trace_class, false, true);
}

ErrorT TraceControllerC::inherit(TraceConsumerI* consumer, const char* trace_class) {
    return changeMasks(consumer, trace_class, false, false);
}

ErrorT TraceControllerC::changeMasks(TraceConsumerI* consumer, const char* trace_class,
                                     bool set_self, bool set_specified) {
    TraceHoldC hold(m_latch);
    int i = slotOf(consumer);
    if (i < 0) {
        return c_errTraceNoConsumer;
    }
    TraceControlVarC* cls = find(trace_class);
    TraceEnabledT bit = bitOf(i);
    cls->self = set_self ? (cls->self | bit) : (cls->self & ~bit);
    cls->specified = set_specified ? (cls->specified | bit) : (cls->specified & ~bit);
    recompute(cls);
    return 0;
}

ErrorT TraceControllerC::getValues(const char* trace_class, TraceValuesT** values) {
    TraceHoldC hold(m_latch);
    TraceControlVarC* cls = find(trace_class);
    if (values != nullptr) {
        *values = cls->values();
    }
    return 0;
}

ErrorT TraceControllerC::setValues(const char* trace_class, const TraceValuesT* values) {
    if (values == nullptr) {
        return c_errBadArgument;
    }
    TraceHoldC hold(m_latch);
    TraceControlVarC* cls = find(trace_class);
    cls->self = values->self;
    cls->specified = values->specified;
    cls->detail_incr = static_cast<S16BitT>(clampDetail(values->detail_incr));
    cls->count = values->count;
    cls->total = values->total;
    recompute(cls);
    return 0;
}

ErrorT TraceControllerC::getChildCount(const char* trace_parent, int* count_p) {
    TraceHoldC hold(m_latch);
    TraceControlVarC* cls = lookup(traceBareName(trace_parent, nullptr));
    if (count_p != nullptr) {
        *count_p = cls == nullptr ? 0 : static_cast<int>(cls->childCount());
    }
    return 0;
}

ErrorT TraceControllerC::getChild(const char* trace_parent, int num, const char** trace_class) {
    if (trace_class == nullptr) {
        CMN_ASSERT_MSG(trace_class != nullptr, "trace_class != 0");
        return c_errBadArgument;
    }
    *trace_class = nullptr;
    TraceHoldC hold(m_latch);
    TraceControlVarC* cls = lookup(traceBareName(trace_parent, nullptr));
    if (cls == nullptr || num < 0 || static_cast<size_t>(num) >= cls->childCount()) {
        return c_errTraceNoChild;
    }
    *trace_class = cls->child(static_cast<size_t>(num))->trace_class;
    return 0;
}

ErrorT TraceControllerC::getTimer(TraceTimeT* tt_p) {
    timeval now;
    if (GetTimeOfDay(&now) != 0) {
        return c_errTraceNoTime;
    }
    TraceHoldC hold(m_latch);
    if (start_tod.tv_sec == 0 && start_tod.tv_usec == 0) {
        start_tod = now;
    }
    if (tt_p != nullptr) {
        *tt_p = (static_cast<TraceTimeT>(now.tv_sec) - start_tod.tv_sec) * c_ticksPerSecond +
                (now.tv_usec - start_tod.tv_usec);
    }
    return 0;
}

ErrorT TraceControllerC::getTimerFrequency(TraceTimeT* tt_p) {
    if (tt_p != nullptr) {
        *tt_p = c_ticksPerSecond;
    }
    return 0;
}

ErrorT TraceControllerC::programName(const char** name) {
    TraceHoldC hold(m_latch);
    if (name != nullptr) {
        *name = program_name;
    }
    return 0;
}

ErrorT TraceControllerC::taskId(int* task_id_p) {
    TraceHoldC hold(m_latch);
    if (task_id_p != nullptr) {
        *task_id_p = task_id;
    }
    return 0;
}

ErrorT TraceControllerC::traceDescriptionFile(const char** file) {
    TraceHoldC hold(m_latch);
    if (file != nullptr) {
        *file = trace_descr_file;
    }
    return 0;
}

void TraceControllerC::storeTask(const char* a_program_name, const char* a_trace_descr_file,
                                 int a_task_id) {
    TraceHoldC hold(m_latch);
    if (a_program_name != nullptr) {
        delete[] program_name;
        program_name = StrDup(a_program_name);
    }
    if (a_trace_descr_file != nullptr) {
        delete[] trace_descr_file;
        trace_descr_file = StrDup(a_trace_descr_file);
    }
    task_id = a_task_id;
}

// Walks up from the name to the nearest class that exists, then makes the
// missing ones from the top down, each with the digit of the name as given,
// so that a name with the prefix "0," makes its missing ancestors with
// increment 0 too. Iterative: names from a profile may be deep.
TraceControlVarC* TraceControllerC::find(const char* trace_class) {
    TraceHoldC hold(m_latch);
    int digit = -1;
    const char* bare_p = traceBareName(trace_class, &digit);
    const std::string prefix(trace_class == nullptr ? "" : trace_class,
                             static_cast<size_t>(bare_p - (trace_class ? trace_class : bare_p)));
    const std::string bare(bare_p);

    std::vector<size_t> missing;  // lengths of the names to make, longest first
    TraceControlVarC* found = nullptr;
    size_t end = bare.size();
    for (;;) {
        found = lookup(bare.substr(0, end).c_str());
        if (found != nullptr) {
            break;
        }
        missing.push_back(end);
        size_t slash = end == 0 ? std::string::npos : bare.rfind('/', end - 1);
        if (slash == std::string::npos) {
            break;
        }
        end = slash;
    }
    if (found != nullptr && digit >= 0 && digit != found->detail_incr) {
        found->detail_incr = static_cast<S16BitT>(digit);
    }
    TraceControlVarC* cls = found;
    for (size_t k = missing.size(); k-- > 0;) {
        const std::string name = bare.substr(0, missing[k]);
        cls = create(name.c_str(), digit >= 0 ? digit : c_defaultIncrement, cls);
        notifyNewClass((prefix + name).c_str());
    }
    return cls;
}

TraceControlVarC* TraceControllerC::create(const char* bare_name, int increment,
                                           TraceControlVarC* parent) {
    TraceControlVarC* cls = new TraceControlVarC(bare_name, increment, parent);
    add(cls);
    if (parent != nullptr) {
        parent->addChild(cls);
    }
    m_classes.add(cls);
    recompute(cls);
    return cls;
}

void TraceControllerC::deliver(TraceEnabledT enabled, const char* trace_class, int indent,
                               const char* fmt, const ArgListC& arglist) {
    TraceHoldC hold(m_latch);
    for (int i = 0; i < slotCount() && i < c_traceMaxConsumers; ++i) {
        TraceConsumerI* consumer = slot(i).consumer;
        if ((enabled & bitOf(i)) == 0 || consumer == nullptr) {
            continue;
        }
        // The consumer may change the slots while it runs.
        if (consumer->message(trace_class, indent, fmt, arglist) != 0 &&
            slot(i).consumer == consumer) {
            slot(i).consumer = nullptr;
        }
    }
}

void TraceControllerC::notifyValueChange(const char* trace_class, int indent) {
    TraceHoldC hold(m_latch);
    for (int i = 0; i < slotCount(); ++i) {
        if (TraceConsumerI* consumer = slot(i).consumer) {
            (void)consumer->valueChange(trace_class, indent);
        }
    }
}

void TraceControllerC::notifyNewClass(const char* trace_class) {
    for (int i = 0; i < slotCount(); ++i) {
        if (TraceConsumerI* consumer = slot(i).consumer) {
            (void)consumer->newClass(trace_class);
        }
    }
}

// A reused slot starts clean: its old consumer's choices must not reach the
// new one, so the switch bit goes too.
void TraceControllerC::clearSlotBits(TraceEnabledT bit) {
    for (size_t c = 0; c < m_classes.size(); ++c) {
        TraceControlVarC* cls = m_classes[c];
        cls->self &= ~bit;
        cls->specified &= ~bit;
        cls->storeNet(cls->loadNet() & ~bit);
    }
}

void TraceControllerC::budgetAtParent(const TraceControlVarC* cls, BudgetT& budget) {
    for (int& r : budget.remaining) {
        r = 0;
    }
    std::vector<const TraceControlVarC*> path;
    for (const TraceControlVarC* p = cls->parent; p != nullptr; p = p->parent) {
        path.push_back(p);
    }
    for (size_t k = path.size(); k-- > 0;) {
        applyStep(path[k], budget);
    }
}

void TraceControllerC::applyStep(const TraceControlVarC* cls, BudgetT& budget) {
    for (int i = 0; i < slotCount() && i < c_traceMaxConsumers; ++i) {
        if (slot(i).consumer == nullptr) {
            continue;
        }
        if ((cls->specified & bitOf(i)) != 0) {
            budget.remaining[i] = slot(i).detail;
        }
        budget.remaining[i] -= cls->detail_incr;
    }
}

TraceEnabledT TraceControllerC::netOf(const TraceControlVarC* cls, TraceEnabledT parent_net,
                                      const BudgetT& budget) {
    TraceEnabledT within = 0;
    for (int i = 0; i < slotCount() && i < c_traceMaxConsumers; ++i) {
        if (slot(i).consumer != nullptr && budget.remaining[i] >= 0) {
            within |= bitOf(i);
        }
    }
    return (cls->self & cls->specified) | (~cls->specified & parent_net & within);
}

// Each child continues from its own copy of the budget at its parent. A
// subtree below a class whose switch was 0 and stays 0 cannot change and is
// skipped; one whose switch changed is always revisited, so that switching a
// class off also switches off what only inherited from it.
void TraceControllerC::recompute(TraceControlVarC* cls) {
    struct PendingT {
        TraceControlVarC* cls;
        TraceEnabledT parent_net;
        BudgetT budget;
    };
    std::vector<PendingT> pending(1);
    pending[0].cls = cls;
    pending[0].parent_net = cls->parent == nullptr ? 0 : cls->parent->loadNet();
    budgetAtParent(cls, pending[0].budget);
    while (!pending.empty()) {
        PendingT p = pending.back();
        pending.pop_back();
        TraceEnabledT old_net = p.cls->loadNet();
        applyStep(p.cls, p.budget);
        TraceEnabledT net = netOf(p.cls, p.parent_net, p.budget);
        p.cls->storeNet(net);
        if (net == 0 && old_net == 0) {
            continue;
        }
        for (size_t k = 0; k < p.cls->childCount(); ++k) {
            pending.push_back(PendingT{p.cls->child(k), net, p.budget});
        }
    }
}
