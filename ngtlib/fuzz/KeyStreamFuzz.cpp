// libFuzzer target: random key streams, read from an in-memory stream, for
// the answer reader, the choice reader, the line editor and the paging.
// Each ends at the end of input with an offered answer, the default or
// Cancel; an edited line holds no more than the default and the keys typed.
// No environment is set, so nothing is logged.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ngilib/ngi_OutputStringC.h"
#include "ngtlib/ngt_ConsoleInputC.h"
#include "ngtlib/ngt_ConsoleOutputC.h"
#include "ngtlib/ngt_InteractionManagerC.h"
#include "ngtlib/ngt_QueryInteractionC.h"
#include "ngtlib/ngt_UnxConsoleInputC.h"
#include "ngtlib/ngt_UnxConsoleOutputC.h"

namespace {

void check(bool p_bOk) {
    if (!p_bOk) abort();
}

const int c_anAnswers[] = {1, 2, 4, 8};

// What GetInput may answer for the allowed set and the default.
bool offered(int p_nAnswer, int p_nAllowed, int p_nDefault) {
    if (p_nAnswer == p_nDefault) return true;
    if (p_nAnswer == (p_nAllowed & 12) && p_nAnswer != 0) return true;
    return (p_nAnswer == 2 || p_nAnswer == 1) && (p_nAllowed & p_nAnswer) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FILE* s_hSink = std::fopen("/dev/null", "w");
    static ngt_InteractionManagerC* s_poManager = [] {
        ngt_UnxConsoleOutputC::SetStream(s_hSink);
        return new ngt_InteractionManagerC();
    }();
    if (size < 3 || size > 16 * 1024) return 0;
    const int op = data[0] % 4;
    const int allowed = data[1] & 15;
    const int defaultAnswer = c_anAnswers[data[2] % 4];
    std::string keys(reinterpret_cast<const char*>(data) + 3, size - 3);
    // fmemopen refuses a size of 0: an empty stream is one read to its end.
    char empty[1] = {'\0'};
    FILE* in = fmemopen(keys.empty() ? empty : &keys[0], keys.empty() ? 1 : keys.size(), "r");
    if (in == nullptr) return 0;
    if (keys.empty()) std::fgetc(in);
    ngt_UnxConsoleInputC::SetStream(in);
    auto* query = static_cast<ngt_QueryInteractionC*>(s_poManager->ObtainObject(ngi_QueryInteractionI::m_nClassId));
    switch (op) {
        case 0: {
            const int answer = query->GetInput(allowed, defaultAnswer);
            check(offered(answer, allowed, defaultAnswer));
            break;
        }
        case 1: {
            const std::string choices = std::string("a;b;c;d;e;f;g;h;i;j").substr(0, 2 * (data[1] % 10) + 1);
            const ngi_OutputStringC radio(choices.c_str());
            int button = 99;
            const int answer =
                query->AskRadioSelectionQuestion(13, 8, nullptr, nullptr, nullptr, nullptr, nullptr, &radio, button);
            const int count = static_cast<int>(choices.size() / 2 + 1);
            check(answer == 1 ? button == -1 : answer == 12 && button >= 0 && button < count);
            break;
        }
        case 2: {
            ngt_ConsoleOutputC* out = ngt_ConsoleOutputC::Obtain();
            ngt_ConsoleInputC* input = ngt_ConsoleInputC::Obtain();
            const JexStringC start(std::string(data[1] % 8, 'd').c_str());
            const JexStringC line = ngt_ConsoleInputC::GetLineEx(out, nullptr, nullptr, start);
            check(line.length() <= start.length() + static_cast<int>(keys.size()));
            ngt_ConsoleInputC::Release(input);
            ngt_ConsoleOutputC::Release(out);
            break;
        }
        default: {
            std::string text;
            for (int i = 0; i < 25 + data[1]; ++i) text += "line\n";
            const ngi_OutputStringC scroll(text.c_str());
            const int answer =
                query->AskScrollableTextQuestion(allowed, defaultAnswer, nullptr, nullptr, &scroll, nullptr, nullptr, nullptr);
            check(offered(answer, allowed, defaultAnswer));
            break;
        }
    }
    ngt_UnxConsoleInputC::SetStream(nullptr);
    std::fclose(in);
    return 0;
}
