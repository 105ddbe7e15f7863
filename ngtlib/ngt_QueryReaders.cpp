// The readers and drawers of the terminal questions: answer keys, choices,
// tables and paging.
#include <cmath>
#include <cstdint>
#include <string>

#include "ngilib/ngi_TableDataC.h"
#include "ngtlib/ngt_Constants.h"
#include "ngtlib/ngt_ConsoleSessionC.h"
#include "ngtlib/ngt_QueryInteractionC.h"

namespace {

struct OfferT {
    int m_nBit;
    const char* m_sLabel;
    char m_cLetter;
};

// In the order they are offered and the default is shown.
const OfferT c_aoOffers[] = {
    {RESPONSE_YES, "[Y]es", 'Y'},
    {RESPONSE_OK, "[O]k", 'O'},
    {RESPONSE_NO, "[N]o", 'N'},
    {RESPONSE_CANCEL, "[C]ancel", 'C'},
};

const int c_nPageRows = 25 - 4;

int upper(int p_nChar) {
    return p_nChar >= 'a' && p_nChar <= 'z' ? p_nChar - 'a' + 'A' : p_nChar;
}

// The answer an offered letter stands for.
int answerOf(int p_nLetter, int p_nAllowed) {
    switch (p_nLetter) {
        case 'Y':
        case 'O': return p_nAllowed & (RESPONSE_YES | RESPONSE_OK);
        case 'N': return RESPONSE_NO;
        default: return RESPONSE_CANCEL;
    }
}

// Shows a key at the answer position and puts the cursor back there.
void showAt(ngt_ConsoleOutputC& p_oOut, const PositionT& p_oPos, int p_nChar) {
    p_oOut.OutputVA("%c", p_nChar);
    p_oOut.SetCursorPosition(p_oPos);
}

// A refused key: a beep and a blank at the answer position.
void refuseAt(ngt_ConsoleOutputC& p_oOut, const PositionT& p_oPos) {
    p_oOut.Beep();
    p_oOut.Output(JexStringC(" "));
    p_oOut.SetCursorPosition(p_oPos);
}

// The line end that closed the reading, or a bare newline at end of input.
void endLine(ngt_ConsoleOutputC& p_oOut, int p_nLineEnd) {
    if (p_nLineEnd != 0) {
        p_oOut.OutputVA("%c\n", p_nLineEnd);
    } else {
        p_oOut.Output(JexStringC("\n"));
    }
}

// Reads keys until a line end comes while the last key was valid (or none
// was typed); p_fKey(key) handles each other key and says whether it is
// valid. Answers the line end, or 0 at end of input; p_bValid tells
// whether the last key was valid then.
template <class KeyT>
int readAnswer(ngt_ConsoleInputC& p_oIn, KeyT p_fKey, bool& p_bValid) {
    p_bValid = true;
    for (;;) {
        const int key = p_oIn.GetChar();
        if (key == EOF) {
            return 0;
        }
        if (key == '\n' || key == '\r') {
            if (p_bValid) {
                return key;
            }
            continue;
        }
        p_bValid = p_fKey(key);
    }
}

// A float width cut to an integer; what does not fit counts 0.
int64_t cut(double p_nValue) {
    return std::isfinite(p_nValue) && std::fabs(p_nValue) < 1e15 ? static_cast<int64_t>(p_nValue) : 0;
}

}  // namespace

int ngt_QueryInteractionC::GetInput(int p_nAllowed, int p_nDefault) {
    const ngt_ConsoleSessionC console;
    ngt_ConsoleOutputC& out = console.Out();
    std::string letters;
    for (const OfferT& offer : c_aoOffers) {
        if ((p_nAllowed & offer.m_nBit) != 0) {
            if (!letters.empty()) {
                console.Print(g_TextSep);
            }
            console.Print(offer.m_sLabel);
            letters += offer.m_cLetter;
        }
    }
    out.OutputVA("%c ", g_TextPrompt);
    const PositionT answerPos = out.GetCursorPosition();
    for (const OfferT& offer : c_aoOffers) {
        if ((p_nDefault & offer.m_nBit) != 0) {
            out.OutputVA("%c", offer.m_cLetter);
        }
    }
    out.SetCursorPosition(answerPos);
    console.In().SetEcho(0);

    int pending = p_nDefault;
    bool valid = true;
    const int lineEnd = readAnswer(
        console.In(),
        [&](int p_nKey) {
            const int letter = upper(p_nKey);
            if (letter > 0 && letter < 0x80 && letters.find(static_cast<char>(letter)) != std::string::npos) {
                pending = answerOf(letter, p_nAllowed);
                showAt(out, answerPos, p_nKey);
                return true;
            }
            refuseAt(out, answerPos);
            return false;
        },
        valid);
    if (lineEnd == 0 && !valid) {
        // Input ended after a refused key: what ENTER alone would have given.
        pending = p_nDefault;
    }
    endLine(out, lineEnd);
    return pending;
}

int ngt_QueryInteractionC::GetRadioInput(int p_nCount, int& p_nButton) {
    if (p_nCount >= 10) {
        // The choices are single digits: more cannot be chosen.
        p_nButton = -1;
        return RESPONSE_CANCEL;
    }
    const ngt_ConsoleSessionC console;
    ngt_ConsoleOutputC& out = console.Out();
    console.Print("\n");
    out.Output(m_QueryChooseStr);
    console.Print("(");
    for (int i = 1; i <= p_nCount; ++i) {
        out.OutputVA("%d%s", i, g_TextSep);
    }
    out.OutputVA("C)%c ", g_TextPrompt);
    const PositionT answerPos = out.GetCursorPosition();
    if (p_nCount > 0) {
        p_nButton = 1;
        showAt(out, answerPos, '1');
    }
    console.In().SetEcho(0);

    bool valid = true;
    const int lineEnd = readAnswer(
        console.In(),
        [&](int p_nKey) {
            if ((p_nKey >= '1' && p_nKey < '1' + p_nCount) || p_nKey == 'c' || p_nKey == 'C') {
                p_nButton = p_nKey == 'c' || p_nKey == 'C' ? -1 : p_nKey - '0';
                showAt(out, answerPos, p_nKey);
                return true;
            }
            p_nButton = -1;
            refuseAt(out, answerPos);
            return false;
        },
        valid);
    if (lineEnd == 0) {
        // Input ended: nothing was chosen.
        p_nButton = -1;
    }
    endLine(out, lineEnd);
    if (p_nButton > 0) {
        --p_nButton;
    }
    return p_nButton == -1 ? RESPONSE_CANCEL : RESPONSE_YES | RESPONSE_OK;
}

BooleanT ngt_QueryInteractionC::SetTable(const ngi_TableDataC& p_oTable) {
    const ngt_ConsoleSessionC console(true);
    ngt_ConsoleOutputC& out = console.Out();
    const int rows = p_oTable.GetNumRows();
    const int columns = p_oTable.GetNumCols();
    const int screen = out.GetDimension().x;
    int64_t requested = 0;
    for (int c = 0; c < columns; ++c) {
        requested += cut(p_oTable.GetColumnWidth(c));
    }
    // Each column's share of the screen; without proportions (widths that
    // add up to nothing) the columns share it equally.
    auto width = [&](int p_nColumn) -> int {
        int64_t share = requested > 0 ? cut(static_cast<double>(screen) * p_oTable.GetColumnWidth(p_nColumn)) / requested
                                      : screen / (columns > 0 ? columns : 1);
        if (share < 0) {
            share = 0;
        } else if (share > screen) {
            share = screen;
        }
        return static_cast<int>(share);
    };
    auto cell = [&](const char* p_sText, int p_nColumn) {
        const int w = width(p_nColumn);
        out.OutputVA("%-*.*s", w, w, p_sText != nullptr ? p_sText : "");
    };
    console.Print("\n");
    if (p_oTable.HeadingsUsed()) {
        for (int c = 0; c < columns; ++c) {
            cell(p_oTable.GetHeading(c), c);
        }
    }
    console.Print("\n");
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            cell(p_oTable.GetDataValue(r, c), c);
        }
        console.Print("\n");
    }
    console.Print("\n");
    return 0;
}

void ngt_QueryInteractionC::PageText(const char* p_sText) {
    const ngt_ConsoleSessionC console;
    const std::string text(p_sText);
    size_t at = 0;
    bool usedUp = false;
    while (!usedUp) {
        int rows = 0;
        while (rows < c_nPageRows && !usedUp) {
            const size_t end = text.find('\n', at);
            const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            console.Print(line.c_str());
            console.Print("\n");
            rows += static_cast<int>(line.size() / 80) + 1;
            if (end == std::string::npos) {
                usedUp = true;
            } else {
                at = end + 1;
            }
        }
        if (!usedUp) {
            console.Out().Output(m_MoreStr);
            for (int key = console.In().GetChar(); key != '\n' && key != '\r' && key != EOF;
                 key = console.In().GetChar()) {
            }
            console.Print("\n");
        }
    }
    console.Print("\n");
}
