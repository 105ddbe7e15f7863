// Reading the distribution's identifier, description and release out of
// the texts that describe it: /etc/oracle-release, /etc/os-release, the
// output of lsb_release and the older release files.
#pragma once

#include <vector>

#include "common/string/api/BasicTypes.h"
#include "common/string/api/StringC.h"

struct OsiDistributionT {
    StringC m_distributorId;
    StringC m_description;
    StringC m_release;
};

// The lines of text, without their breaks (LF, CR or CR LF); no trailing
// empty line for a text that ends with a break.
std::vector<StringC> OsiSplitLines(const StringC& text);

// text with space, tab, LF and CR (and the characters of extra) removed
// from both ends.
StringC OsiTrim(const StringC& text, const char* extra = "");

// The first line of /etc/oracle-release: the description, with the
// distributor id "Oracle". False for a text without a first line.
BooleanT OsiParseOracleRelease(const StringC& text, OsiDistributionT& facts);

// NAME=value lines of /etc/os-release: ID_LIKE, or ID when there is no
// ID_LIKE, gives the distributor id, PRETTY_NAME the description and
// VERSION_ID the release. Values may be double-quoted, single-quoted or
// bare; an empty value is no fact. True when a value was taken.
BooleanT OsiParseOsRelease(const StringC& text, OsiDistributionT& facts);

// The output of "lsb_release -idr": the Release line always sets the
// release; the Distributor ID and Description lines set values that are
// still empty.
void OsiParseLsbRelease(const StringC& text, OsiDistributionT& facts);

// The first (and, for SUSE, the second) line of a release file such as
// /etc/redhat-release; fills only values that are still empty.
void OsiParseReleaseFileLines(const StringC& first, const StringC* second, OsiDistributionT& facts);
