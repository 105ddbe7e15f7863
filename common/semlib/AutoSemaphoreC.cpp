#include "common/semlib/AutoSemaphoreC.h"

AutoSemaphoreC::AutoSemaphoreC(const StringC& name)
    : m_sem(SimpleSemaphoreC::GetSemaphore(name, 0, 1)), m_held(false) {}

AutoSemaphoreC::~AutoSemaphoreC() { delete m_sem; }

JexBooleanT AutoSemaphoreC::Obtain(BooleanT wait) {
    if (m_sem == nullptr) return false;
    JexBooleanT taken = wait ? m_sem->ObtainResource() : m_sem->ObtainResourceNB();
    if (taken) m_held = true;
    return taken;
}

void AutoSemaphoreC::Release() {
    if (m_sem == nullptr || !m_held) return;
    if (m_sem->ReleaseResource()) m_held = false;
}
