// Splitting text into string arrays and joining arrays back into text.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

class StringArrayC;

// No instances: every operation is static. Arrays returned are new heap
// objects that the caller deletes.
class StringTokenizerC {
public:
    // Blank and tab: what stripWhite removes from each piece.
    static const StringC& m_whiteSpace;

    // Cuts s at every character of delimitors. Pieces are stripped of
    // m_whiteSpace when stripWhite is set and dropped when empty unless
    // allowEmpty is set. An empty s gives an empty array. Caller owns it.
    static StringArrayC* Tokenize(const StringC& s, const StringC& delimitors, BooleanT stripWhite,
                                  BooleanT allowEmpty);

    // As Tokenize, but escapeCharacter takes the character after it out of
    // the cutting (an escaped escape character escapes nothing further).
    // Pieces keep their escape characters; PrefixUnescape removes them.
    // Caller owns the result.
    static StringArrayC* PrefixEscapeTokenize(const StringC& s, const StringC& delimitors,
                                              BooleanT stripWhite, BooleanT allowEmpty,
                                              UCS4T escapeCharacter);

    // The tokens in order with delimitor between each two; "" for none.
    static StringC Compose(const StringArrayC& tokens, const StringC& delimitor);

    // As Compose, each token first escaped (PrefixEscape) for the characters
    // of delimitor and escapeCharacter, so that PrefixEscapeTokenize with the
    // same delimiters and allowEmpty, followed by PrefixUnescape of each
    // piece, gives the tokens back (an array of one empty token excepted).
    static StringC PrefixEscapeCompose(const StringArrayC& tokens, const StringC& delimitor,
                                       UCS4T escapeCharacter);

    // value without its leading and trailing characters of whiteSpace.
    static StringC StripWhite(const StringC& value, const StringC& whiteSpace);

    StringTokenizerC() = delete;

private:
    static StringArrayC* cut(const StringC& s, const StringC& delimitors, BooleanT stripWhite,
                             BooleanT allowEmpty, const UCS4T* escapeCharacter);
};
