// The resource type of a WebDAV multistatus answer, read as XML tags: the
// element names may carry any prefix (or none) and any attributes, so
// "<D:collection/>", "<lp1:collection />" and rclone's
// "<D:collection xmlns:D=\"DAV:\"/>" all name a collection. Comments,
// CDATA sections, processing instructions and quoted attribute values are
// stepped over as a whole.
#pragma once

#include <string>

// Whether text (an answer, or one response of it) holds an element named
// "collection" inside one named "resourcetype".
bool DavNamesCollection(const std::string& text);
