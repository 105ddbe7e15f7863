#include "common/i18n/TextEncodingI.h"

#include "common/i18n/ASCIITextDecoderC.h"
#include "common/i18n/ASCIITextEncoderC.h"
#include "common/i18n/Latin1TextDecoderC.h"
#include "common/i18n/Latin1TextEncoderC.h"
#include "common/i18n/TextEncodingM.h"
#include "common/i18n/UTF16Swab.h"
#include "common/i18n/UTF16TextDecoderC.h"
#include "common/i18n/UTF16TextEncoderC.h"
#include "common/i18n/UTF8TextDecoderC.h"
#include "common/i18n/UTF8TextEncoderC.h"
#include "common/i18n/WCharTextDecoderC.h"
#include "common/i18n/WCharTextEncoderC.h"

namespace {

typedef TextEncodingM<ASCIITextDecoderC, ASCIITextEncoderC, 1, 0> ASCIIEncodingT;
typedef TextEncodingM<Latin1TextDecoderC, Latin1TextEncoderC, 1, 0> Latin1EncodingT;
typedef TextEncodingM<UTF8TextDecoderC, UTF8TextEncoderC, 1, 0> Sys8EncodingT;
typedef TextEncodingM<UTF8TextDecoderC, UTF8TextEncoderC, 1, 3> UTF8EncodingT;
typedef TextEncodingM<UTF16TextDecoderC, UTF16TextEncoderC, 2, 2> UTF16EncodingT;
typedef TextEncodingM<WCharTextDecoderC, WCharTextEncoderC, 4, 0> WCharEncodingT;

const U8BitT c_utf8Preamble[3] = {0xEF, 0xBB, 0xBF};
const U8BitT c_utf16BEPreamble[2] = {0xFE, 0xFF};
const U8BitT c_utf16LEPreamble[2] = {0xFF, 0xFE};

}  // namespace

// The encodings are made on first use and never destroyed, so they outlive
// every static object that might still convert text while the process ends.
TextEncodingI* TextEncodingI::ASCII() {
    static TextEncodingI* const s_encoding = new ASCIIEncodingT();
    return s_encoding;
}

TextEncodingI* TextEncodingI::SYS8() {
    static TextEncodingI* const s_encoding = new Sys8EncodingT();
    return s_encoding;
}

TextEncodingI* TextEncodingI::LATIN1() {
    static TextEncodingI* const s_encoding = new Latin1EncodingT();
    return s_encoding;
}

TextEncodingI* TextEncodingI::UTF8() {
    static TextEncodingI* const s_encoding = new UTF8EncodingT(c_utf8Preamble);
    return s_encoding;
}

TextEncodingI* TextEncodingI::UTF16() {
    static TextEncodingI* const s_encoding = new UTF16EncodingT(c_utf16LEPreamble);
    return s_encoding;
}

TextEncodingI* TextEncodingI::UTF16BE() {
    static TextEncodingI* const s_encoding = new UTF16EncodingT(c_utf16BEPreamble);
    return s_encoding;
}

TextEncodingI* TextEncodingI::UTF16LE() {
    static TextEncodingI* const s_encoding = new UTF16EncodingT(c_utf16LEPreamble);
    return s_encoding;
}

TextEncodingI* TextEncodingI::WCHAR() {
    static TextEncodingI* const s_encoding = new WCharEncodingT();
    return s_encoding;
}

#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
TextEncodingI* UTF16EncodingNeedingSwab() { return TextEncodingI::UTF16LE(); }
TextEncodingI* UTF16EncodingNotNeedingSwab() { return TextEncodingI::UTF16BE(); }
#else
TextEncodingI* UTF16EncodingNeedingSwab() { return TextEncodingI::UTF16BE(); }
TextEncodingI* UTF16EncodingNotNeedingSwab() { return TextEncodingI::UTF16LE(); }
#endif

namespace {
// The two UTF-16 objects are made while the library loads.
[[maybe_unused]] const bool s_utf16Made =
    UTF16EncodingNeedingSwab() != nullptr && UTF16EncodingNotNeedingSwab() != nullptr;
}  // namespace
