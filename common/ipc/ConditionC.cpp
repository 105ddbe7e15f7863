#include "common/ipc/ConditionC.h"

#include "common/ipc/ThreadTrace.h"

ConditionC::ConditionC(const StringC& name) : m_name(name) {
    pthread_cond_init(&m_cond, nullptr);
    if (m_name.isEmpty()) {
        TrcCondition("Condition: created", ArgListC());
    } else {
        TrcCondition("Condition '%S': created", ArgList << m_name);
    }
}

ConditionC::~ConditionC() { pthread_cond_destroy(&m_cond); }

void ConditionC::wait(LatchC* latch) {
    if (TrcCondition()) {
        TrcCondition("Condition '%S': waiting", ArgList << m_name);
    }
    pthread_cond_wait(&m_cond, &latch->mutex);
}

void ConditionC::signal() {
    if (TrcCondition()) {
        TrcCondition("Condition '%S': signal", ArgList << m_name);
    }
    pthread_cond_signal(&m_cond);
}

void ConditionC::broadcast() { pthread_cond_broadcast(&m_cond); }
