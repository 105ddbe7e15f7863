/*
 * Writes text to standard output and shares one counted screen object among its holders, so each
 * Obtain needs one matching Release.
 */
#include "ngtlib/ngt_ConsoleOutputC.h"

#include <cstdarg>
#include <cstdio>

#include "common/cmnlib/assert.h"
#include "ngtlib/ngt_UnxConsoleOutputC.h"

ngt_ConsoleOutputC* ngt_ConsoleOutputC::m_InstanceP = nullptr;
int ngt_ConsoleOutputC::m_RefCount = 0;

ngt_ConsoleOutputC::ngt_ConsoleOutputC() : m_EchoChar('*') {}

void ngt_ConsoleOutputC::Output(const JexStringC& p_sText) {
    std::fwrite(p_sText.c_str(), 1, static_cast<size_t>(p_sText.length()), stdout);
    std::fflush(stdout);
}

void ngt_ConsoleOutputC::OutputVA(const char* p_sFormat, ...) {
    va_list args;
    va_start(args, p_sFormat);
    std::vfprintf(stdout, p_sFormat, args);
    va_end(args);
}

void ngt_ConsoleOutputC::Clear() {
    ClearRect(PositionT{0, 0}, GetDimension());
}

ngt_ConsoleOutputC* ngt_ConsoleOutputC::Obtain() {
    // Only the step from 0 to 1 creates the object; nested holders get the same one.
    if (++m_RefCount == 1) {
        m_InstanceP = new ngt_UnxConsoleOutputC();
    }
    CMN_ASSERT_MSG(m_InstanceP != nullptr, "m_InstanceP != NULL");
    return m_InstanceP;
}

void ngt_ConsoleOutputC::Release(ngt_ConsoleOutputC* p_poConsole) {
    if (p_poConsole != m_InstanceP || m_InstanceP == nullptr) {
        CMN_ASSERT_MSG(false, "conObjP == m_InstanceP");
        return;
    }
    // With two holders the first Release takes the count from 2 to 1 and the object stays; the
    // second deletes it, and a later Obtain makes a new one.
    if (--m_RefCount == 0) {
        delete m_InstanceP;
        m_InstanceP = nullptr;
    }
}
