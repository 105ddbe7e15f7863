/*
 * Holds the text of the run's current step in a fixed buffer and turns a failed allocation into
 * one line on standard error, a log line where allowed, and an exit through _exit.
 * TrkSetMemoryStep and TrkInstallOutOfMemoryHandler fill the state beforehand; endOutOfMemory
 * reads it, reached through operator new's handler or through TrkNoMemory.
 */
#include "tracker/trklib/TrkOutOfMemory.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tracker/trklib/TrkLog.h"
#include "tracker/trklib/TrkTrackerMessages.h"

namespace {

constexpr size_t c_StepBytes = 96;
constexpr size_t c_ReserveBytes = 256 * 1024;

char s_Step[c_StepBytes] = "starting";
void* s_Reserve = nullptr;
void (*s_Closing)() = nullptr;
std::atomic<bool> s_Ending(false);
thread_local bool t_Ending = false;

// A short write goes on with the rest and EINTR tries again; another error or a zero result gives
// up silently, since the process is ending anyway.
void writeAll(const char* p_Text, size_t p_Bytes) {
    while (p_Bytes > 0) {
        const ssize_t written = ::write(2, p_Text, p_Bytes);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        p_Text += written;
        p_Bytes -= static_cast<size_t>(written);
    }
}

// A message's default text without its record's head ("\001\001i\001").
const char* withoutHead(const char* p_Text) {
    // For "\001\001i\001Out" the last '\001' is at offset 3, so the text from offset 4 is
    // returned. A last '\001' at offset 8 or later is not taken for a head, and the text stays
    // whole.
    if (p_Text[0] != '\001') return p_Text;
    const char* end = std::strrchr(p_Text, '\001');
    return end != nullptr && end - p_Text < 8 ? end + 1 : p_Text;
}

[[noreturn]] void endOutOfMemory() {
    // Once: another thread that runs out meanwhile waits for the end, and a
    // failure while the words are made ends at once.
    if (t_Ending) ::_exit(ENOMEM);
    t_Ending = true;
    if (s_Ending.exchange(true)) {
        for (;;) ::pause();
    }
    std::free(s_Reserve);
    s_Reserve = nullptr;
    char line[c_StepBytes + 160];
    // snprintf returns the length the full text would need, which can exceed the buffer. With 256
    // bytes, at most 254 characters are stored, and the min below puts the newline at index 254 at
    // the latest, over the terminating zero.
    const int length = std::snprintf(line, sizeof line - 1, withoutHead(c_txtOutOfMemory), s_Step);
    if (length > 0) {
        const size_t bytes = std::min(static_cast<size_t>(length), sizeof line - 2);
        line[bytes] = '\n';
        writeAll(line, bytes + 1);
    }
    // Only once the run has a log: before, nothing may be written.
    if (s_Closing != nullptr) {
        TrkLog(c_msgOutOfMemory, c_txtOutOfMemory, static_cast<const char*>(s_Step));
        s_Closing();
    }
    ::_exit(ENOMEM);
}

}  // namespace

void TrkSetMemoryStep(const char* p_Text) {
    if (p_Text == nullptr) return;
    p_Text = withoutHead(p_Text);
    // Stops at 95 bytes so that the zero fits, then drops blanks and quotes left before the cut:
    // "Reading '%s'" becomes "Reading".
    size_t n = 0;
    while (n + 1 < c_StepBytes && p_Text[n] != '\0' && p_Text[n] != '%') ++n;
    while (n > 0 && (p_Text[n - 1] == ' ' || p_Text[n - 1] == '\'')) --n;
    std::memcpy(s_Step, p_Text, n);
    s_Step[n] = '\0';
}

void TrkInstallOutOfMemoryHandler(void (*p_Closing)()) {
    s_Closing = p_Closing;
    // A second call replaces the closing function but keeps the reserve already held.
    if (s_Reserve == nullptr) s_Reserve = std::malloc(c_ReserveBytes);
    std::set_new_handler(&endOutOfMemory);
}

void TrkNoMemory() {
    if (std::get_new_handler() == &endOutOfMemory) endOutOfMemory();
    throw std::bad_alloc();
}
