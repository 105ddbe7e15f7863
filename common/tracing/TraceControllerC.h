// TraceControllerC: the trace classes, their switches per consumer and the
// consumer slots, under one recursive latch.
#pragma once

#include <sys/time.h>

#include "common/containr/ArrayM.h"
#include "common/ipc/CountingLatchC.h"
#include "common/tracing/TraceClassTableC.h"
#include "common/tracing/TraceConsumerArrayC.h"
#include "common/tracing/TraceControlVarC.h"
#include "common/tracing/api/TraceControllerI.h"

// The latch guards the class table, the slots and every call of a consumer:
// consumers are called with it held, so lines are written whole and one at
// a time, and a consumer may call back into the controller.
class TraceControllerC : public TraceControllerI,
                         protected TraceClassTableC,
                         protected TraceConsumerArrayC {
  public:
    TraceControllerC();
    ~TraceControllerC() override;
    TraceControllerC(const TraceControllerC&) = delete;
    TraceControllerC& operator=(const TraceControllerC&) = delete;

    ErrorT registerConsumer(TraceConsumerI* consumer, int flags, int detail) override;
    ErrorT unregisterConsumer(TraceConsumerI* consumer) override;
    ErrorT setDetail(TraceConsumerI* consumer, int detail) override;
    ErrorT enable(TraceConsumerI* consumer, const char* trace_class) override;
    ErrorT disable(TraceConsumerI* consumer, const char* trace_class) override;
    ErrorT inherit(TraceConsumerI* consumer, const char* trace_class) override;
    ErrorT getValues(const char* trace_class, TraceValuesT** values) override;
    ErrorT setValues(const char* trace_class, const TraceValuesT* values) override;
    ErrorT getChildCount(const char* trace_parent, int* count_p) override;
    ErrorT getChild(const char* trace_parent, int num, const char** trace_class) override;
    ErrorT getTimer(TraceTimeT* tt_p) override;
    ErrorT getTimerFrequency(TraceTimeT* tt_p) override;
    ErrorT programName(const char** name) override;
    ErrorT taskId(int* task_id_p) override;
    ErrorT traceDescriptionFile(const char** file) override;

    // Finds the class, making it and its missing ancestors first.
    TraceControlVarC* find(const char* trace_class);
    // One line to every registered consumer whose bit is in enabled; a
    // consumer that fails is unregistered on the spot.
    void deliver(TraceEnabledT enabled, const char* trace_class, int indent, const char* fmt,
                 const ArgListC& arglist);
    // valueChange to every registered consumer.
    void notifyValueChange(const char* trace_class, int indent);

    CountingLatchC& latch() { return m_latch; }

  protected:
    // Replaces the stored task values (copies of the texts; null keeps none).
    void storeTask(const char* a_program_name, const char* a_trace_descr_file, int a_task_id);

    char* program_name;  // owned copy or null
    int task_id;
    char* trace_descr_file;  // owned copy or null
    timeval start_tod;       // the timer's origin

  private:
    // The remaining detail of each slot at one class.
    struct BudgetT {
        int remaining[c_traceMaxConsumers];
    };

    ErrorT changeMasks(TraceConsumerI* consumer, const char* trace_class, bool set_self,
                       bool set_specified);
    TraceControlVarC* create(const char* bare_name, int increment, TraceControlVarC* parent);
    // Recomputes the class's switch and, where it can matter, its subtree.
    void recompute(TraceControlVarC* cls);
    void budgetAtParent(const TraceControlVarC* cls, BudgetT& budget);
    void applyStep(const TraceControlVarC* cls, BudgetT& budget);
    TraceEnabledT netOf(const TraceControlVarC* cls, TraceEnabledT parent_net,
                        const BudgetT& budget);
    void notifyNewClass(const char* trace_class);
    void clearSlotBits(TraceEnabledT bit);

    CountingLatchC m_latch;
    ArrayM<TraceControlVarC*> m_classes;  // every class, in the order made
};
