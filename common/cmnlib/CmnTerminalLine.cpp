#include "common/cmnlib/CmnTerminalLine.h"

#include <cstdarg>
#include <cstdio>

#include "common/cmnlib/CmnControls.h"

namespace cmnterminal {

void PrintFormatted(const char* p_Format, ...) {
    std::string line(256, '\0');
    for (;;) {
        va_list args;
        va_start(args, p_Format);
        const int needed = vsnprintf(&line[0], line.size(), p_Format, args);
        va_end(args);
        if (needed < 0) return;
        if (static_cast<size_t>(needed) < line.size()) {
            line.resize(static_cast<size_t>(needed));
            break;
        }
        line.assign(static_cast<size_t>(needed) + 1, '\0');
    }
    // What went to the standard output before stays before this line.
    (void)fflush(stdout);
    (void)fprintf(stderr, "%s\n", line.c_str());
}

const char* LineText(const char* p_Text) {
    if (p_Text[0] != '\001') return p_Text;
    int marks = 0;
    const char* at = p_Text;
    while (*at != '\0' && marks < 3) marks += *at++ == '\001' ? 1 : 0;
    return marks == 3 ? at : p_Text;
}

std::string Held(const std::string& p_Text) { return CmnEscapeControls(p_Text); }

}  // namespace cmnterminal
