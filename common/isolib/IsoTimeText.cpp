// Reading IsoTimeC from its ISO 8601 texts.
#include "common/i18n/Unicode.h"
#include "common/isolib/IsoDigits.h"
#include "common/isolib/IsoTimeC.h"
#include "common/isolib/Latin1C.h"

namespace {

// The character at i, or 0 past the end of text.
UCS4T charAt(const StringC& text, size_t i) {
    return i < text.length() ? text[static_cast<ssize_t>(i)] : 0;
}

// The extended form brought to the basic one: "hh:mm:ss" loses its colons,
// missing minutes and seconds become "00", an offset "+hh:mm" loses its
// colon and an offset of hours alone gets "00".
StringC basicFromExtended(StringC text) {
    if (text.length() <= 1) {
        return text;
    }
    if (charAt(text, 2) == ':') {
        text.remove(2, 1);
    }
    if (charAt(text, 4) == ':') {
        text.remove(4, 1);
    }
    const StringC zero("0", StringC::CC_ASCII);
    for (size_t i = 2; i <= 5; ++i) {
        if (!UCS4IsNumeric(charAt(text, i))) {
            text.insert(i, zero);
        }
    }
    if (charAt(text, 9) == ':') {
        text.remove(9, 1);
    }
    if (text.length() > 8) {
        while (text.length() < 11) {
            text += static_cast<UCS4T>('0');
        }
    }
    return text;
}

}  // namespace

JexResultT IsoTimeC::fromString(StringC p_time, BooleanT p_allowExtended) {
    const StringC text = p_allowExtended ? basicFromExtended(p_time) : p_time;
    const size_t length = text.length();
    if (length != 6 && length != 7 && length != 11) {
        m_set_invalid = true;
        return IsoError(c_errIsoTimeLength, ArgList << text << static_cast<int>(length));
    }
    const Latin1C chars(text);
    const size_t bad = IsoFirstNonDigit(chars, 0, 6);
    if (bad != 6) {
        m_set_invalid = true;
        return IsoError(c_errIsoTimeNotNumeric, ArgList << text << static_cast<int>(bad + 1));
    }
    m_hour = IsoDigitsValue(chars, 0, 2);
    m_minute = IsoDigitsValue(chars, 2, 4);
    m_second = IsoDigitsValue(chars, 4, 6);

    ZoneE zone = Local;
    int offset = c_isoNoOffset;
    if (length > 6) {
        const char marker = chars.value()[6];
        bool zoneOk = false;
        if (marker == 'Z' || marker == 'z') {
            zoneOk = length == 7;
            zone = Gmt;
            offset = 0;
        } else if ((marker == '+' || marker == '-') && length == 11) {
            const size_t badOffset = IsoFirstNonDigit(chars, 7, 11);
            if (badOffset != 11) {
                m_set_invalid = true;
                return IsoError(c_errIsoTimeNotNumeric,
                                ArgList << text << static_cast<int>(badOffset + 1));
            }
            zoneOk = true;
            offset = IsoDigitsValue(chars, 7, 11) * (marker == '-' ? -1 : 1);
        }
        if (!zoneOk) {
            m_set_invalid = true;
            return IsoError(c_errIsoTimeZone, ArgList << text);
        }
    }
    m_set_invalid = false;
    if (!HandleZoneChecks(zone, offset)) {
        m_set_invalid = true;
        return IsoError(c_errIsoTimeInvalid, ArgList << text);
    }
    if (!valid()) {
        return IsoError(c_errIsoTimeInvalid, ArgList << text);
    }
    return 0;
}
