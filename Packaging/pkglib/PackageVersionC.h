// PackageVersionC: a package version as the package databases write it
// (epoch, version, release, or one plain text) with piece-wise ordering.
#pragma once

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

// A value type; one thread at a time.
class PackageVersionC {
public:
    enum VersionTypeT { INVALID = 0, EVR = 1, POV = 2 };

    // INVALID with three empty texts.
    PackageVersionC();
    // text parsed by setVersion(text, type).
    PackageVersionC(StringC text, VersionTypeT type);
    // The parts as given; type EVR.
    PackageVersionC(StringC epoch, StringC version, StringC release);

    // EVR: an optional leading "digits:" is the epoch, the text after the
    // last '-' (not the first character) the release. POV and INVALID keep
    // the whole text as the version. The text is stripped of white space.
    void setVersion(StringC text, VersionTypeT type);
    void setVersion(StringC epoch, StringC version, StringC release);

    // "epoch:" (with withEpoch and an epoch), the version, then "-release"
    // when there is a release.
    StringC asString(BooleanT withEpoch) const;
    // A type other than INVALID and a version text.
    BooleanT isValid() const { return m_Type != INVALID && !m_Version.isEmpty(); }
    VersionTypeT getType() const { return m_Type; }
    StringC getEpoch() const { return m_Epoch; }
    StringC getVersion() const { return m_Version; }
    StringC getRelease() const { return m_Release; }

    // Negative, 0 or positive (only the sign counts). Two EVR versions
    // compare epoch (an empty one counting as 0), version, then release;
    // any other pair compares the asString(true) texts, so that
    // compare(a, b) is always -compare(b, a) in sign.
    int compare(const PackageVersionC& other) const;
    // Piece-wise order of two version texts: runs of digits by their
    // numeric value (leading zeros skipped), runs of other characters as
    // texts; the characters of " \t\n\r:,.-" only separate pieces.
    static int compare(StringC left, StringC right);

    bool operator<(const PackageVersionC& o) const { return compare(o) < 0; }
    bool operator<=(const PackageVersionC& o) const { return compare(o) <= 0; }
    bool operator==(const PackageVersionC& o) const { return compare(o) == 0; }
    bool operator>=(const PackageVersionC& o) const { return compare(o) >= 0; }
    bool operator>(const PackageVersionC& o) const { return compare(o) > 0; }
    bool operator!=(const PackageVersionC& o) const { return compare(o) != 0; }

    VersionTypeT m_Type;
    StringC m_Epoch;
    StringC m_Version;
    StringC m_Release;
};
