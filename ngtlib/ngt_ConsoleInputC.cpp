/*
 * Keeps the single shared keyboard object and edits a line key by key. GetLineEx takes keys from
 * GetChar into an EditBufferT, echoes them on the display and returns the text at a line end or
 * the end of input. The end-of-input flag lives outside the instance, so it outlasts Release and
 * can be asked for without holding an input.
 */
#include "ngtlib/ngt_ConsoleInputC.h"

#include <atomic>
#include <cctype>
#include <cstring>

#include "common/cmnlib/assert.h"
#include "ngtlib/ngt_ConsoleOutputC.h"
#include "ngtlib/ngt_UnxConsoleInputC.h"

ngt_ConsoleInputC* ngt_ConsoleInputC::m_InstanceP = nullptr;

namespace {

std::atomic<bool> s_bEndOfInput(false);

const int c_nBackspace = 8;

// What the line editor takes into a line.
bool isLineCharacter(int p_nChar) {
    // Tested first so that isalnum and ispunct see only values 0 to 127. The UTF-8 bytes 0xC3 0xA9
    // of one letter are both taken here, while a tab (9) matches neither test and is ignored.
    if (p_nChar >= 0x80 && p_nChar <= 0xFF) {
        return true;
    }
    return p_nChar == ' ' || (p_nChar >= 0 && p_nChar < 0x80 && (std::isalnum(p_nChar) || std::ispunct(p_nChar)));
}

// The line being edited; wiped on growth and when it goes, since it may be
// a password.
class EditBufferT {
public:
    explicit EditBufferT(const JexStringC& p_sStart) {
        for (int i = 0; i < p_sStart.length(); ++i) {
            Append(p_sStart.c_str()[i]);
        }
    }
    EditBufferT(const EditBufferT&) = delete;
    EditBufferT& operator=(const EditBufferT&) = delete;
    ~EditBufferT() { Wipe(); }

    size_t Size() const { return m_nSize; }
    void Append(char p_cChar) {
        // Keeps room for the new byte and the terminator. With a capacity of 256, the 255th byte
        // still fits with its terminator at index 255, and the next one grows the buffer to 512.
        if (m_nSize + 1 >= m_nCapacity) {
            Grow();
        }
        m_pBytes[m_nSize++] = p_cChar;
        m_pBytes[m_nSize] = '\0';
    }
    void RemoveLast() {
        if (m_nSize > 0) {
            // The terminator overwrites the removed byte, so it does not linger in the buffer.
            m_pBytes[--m_nSize] = '\0';
        }
    }
    JexStringC Text() const { return JexStringC(m_pBytes != nullptr ? m_pBytes : ""); }

private:
    void Grow() {
        const size_t capacity = m_nCapacity == 0 ? 256 : m_nCapacity * 2;
        char* bytes = new char[capacity];
        if (m_nSize > 0) {
            std::memcpy(bytes, m_pBytes, m_nSize);
        }
        bytes[m_nSize] = '\0';
        // The order matters: the bytes are copied before the old buffer is wiped, and Wipe needs
        // the old m_nCapacity, so the new one is set last.
        Wipe();
        m_pBytes = bytes;
        m_nCapacity = capacity;
    }
    // Leaves the size and capacity as they are, so Grow must set a new buffer at once.
    void Wipe() {
        if (m_pBytes != nullptr) {
            explicit_bzero(m_pBytes, m_nCapacity);
            delete[] m_pBytes;
            m_pBytes = nullptr;
        }
    }

    char* m_pBytes = nullptr;
    size_t m_nSize = 0;
    size_t m_nCapacity = 0;
};

}  // namespace

ngt_ConsoleInputC::ngt_ConsoleInputC() : m_FlushInput(1), m_EchoOn(1) {}

BooleanT ngt_ConsoleInputC::AtEndOfInput() {
    return s_bEndOfInput.load() ? 1 : 0;
}

void ngt_ConsoleInputC::SetEndOfInput(BooleanT p_bEnded) {
    s_bEndOfInput.store(p_bEnded != 0);
}

ngt_ConsoleInputC* ngt_ConsoleInputC::Obtain() {
    if (m_InstanceP == nullptr) {
        m_InstanceP = new ngt_UnxConsoleInputC();
    }
    return m_InstanceP;
}

void ngt_ConsoleInputC::Release(ngt_ConsoleInputC* p_poConsole) {
    // A second Release finds no instance and ends here, without deleting twice.
    if (p_poConsole != m_InstanceP || m_InstanceP == nullptr) {
        CMN_ASSERT_MSG(false, "conObjP == m_InstanceP");
        return;
    }
    delete m_InstanceP;
    m_InstanceP = nullptr;
}

JexStringC ngt_ConsoleInputC::GetLineEx(ngt_ConsoleOutputC* p_poDisplay, ngt_EchoCB p_fEcho,
                                        void* p_pClientData, const JexStringC& p_sDefault) {
    // The caller holds the input; one made here is given back at the end.
    const bool own = m_InstanceP == nullptr;
    // When the caller already holds the input this returns the same object, which must then
    // survive the call.
    ngt_ConsoleInputC* input = Obtain();
    EditBufferT line(p_sDefault);
    for (;;) {
        const int key = input->GetChar();
        // Cleared after the first key and set again after the loop, so GetChar can tell the first
        // key of a line from the rest.
        input->m_FlushInput = 0;
        if (key == EOF || key == '\n' || key == '\r') {
            break;
        }
        if (key == c_nBackspace) {
            // With the cursor at x = 13, removing a character moves it to 12, prints a blank there
            // and returns to 12. On an empty line x stays, so backspace cannot run into the
            // prompt. The default counts as part of the line and can be removed too.
            PositionT pos = p_poDisplay->GetCursorPosition();
            if (line.Size() > 0) {
                line.RemoveLast();
                --pos.x;
            }
            p_poDisplay->SetCursorPosition(pos);
            p_poDisplay->Output(JexStringC(" "));
            p_poDisplay->SetCursorPosition(pos);
        } else if (isLineCharacter(key)) {
            line.Append(static_cast<char>(key));
            if (p_fEcho != nullptr) {
                p_fEcho(p_poDisplay, key, p_pClientData);
            } else {
                p_poDisplay->OutputVA("%c", key);
            }
        }
    }
    input->m_FlushInput = 1;
    // The text is taken before the input is released; the edit buffer itself is wiped on return.
    JexStringC result = line.Text();
    if (own) {
        Release(input);
    }
    return result;
}
