// Every library's message table gives, code by code and in order, the
// severity and text it gave when the fixture was taken.
#include <gtest/gtest.h>

#include <sstream>

#include "Packaging/pkglib/PkgErrors.h"
#include "common/cmnlib/task/PrefsMessages.h"
#include "common/file/FileErrors.h"
#include "common/file/FileServiceErrors.h"
#include "common/isolib/IsoErrors.h"
#include "common/reglib/RegErrorC.h"
#include "common/xmlbind/XmlBindCodes.h"
#include "lkilib/LkiLocationMessages.h"
#include "lkilib/lki_RetrieverTexts.h"
#include "lodlib/lod_Messages.h"
#include "msgcheck/tests/MessageRows.h"
#include "ngilib/ngi_Messages.h"
#include "seclib/sec_Errors.h"
#include "sxklib/SxkNetErrors.h"
#include "tracker/trklib/TrkHardwareMessages.h"
#include "tracker/trklib/TrkPreferenceMessages.h"
#include "tracker/trklib/TrkSoftwareMessages.h"
#include "tracker/trklib/TrkTrackerMessages.h"
#include "uploader/upllib/UplMessages.h"
#include "weblib/WebErrors.h"
#include "xmllib/XmlMessages.h"

namespace {

using namespace msgcheck;
namespace lki = lki_RetrieverTexts;

// The rows of a library's message table, in its order.
template <const MessageTableC& Table>
RowsT walked(const RowsT&) {
    RowsT rows;
    for (const MessageT& m : Table) rows.push_back(recordRow(m.m_code, m.m_record));
    return rows;
}

RowsT trkHardwareRows(const RowsT& fixture) {
    RowsT rows = walked<c_trkHardwareMessages>(fixture);
    rows.push_back(recordRow(0, c_trkHardwareOtherRecord));
    return rows;
}

RowsT sxkRows(const RowsT& fixture) {
    RowsT rows = walked<c_sxkNetMessages>(fixture);
    rows.push_back(recordRow(0, c_sxkNetUnknownRecord));
    return rows;
}

RowsT ngiRows(const RowsT&) {
    return {
        recordRow(ngi_msgAuthRequest.m_code, ngi_msgAuthRequest.m_record),
        recordRow(ngi_msgSeparator.m_code, ngi_msgSeparator.m_record),
        recordRow(ngi_msgResponseOk.m_code, ngi_msgResponseOk.m_record),
        recordRow(ngi_msgResponseCancel.m_code, ngi_msgResponseCancel.m_record),
        recordRow(ngi_msgResponseYes.m_code, ngi_msgResponseYes.m_record),
        recordRow(ngi_msgResponseNo.m_code, ngi_msgResponseNo.m_record),
        recordRow(ngi_msgErrorHeading.m_code, ngi_msgErrorHeading.m_record),
        recordRow(ngi_msgWarningHeading.m_code, ngi_msgWarningHeading.m_record),
        recordRow(ngi_msgMessageHeading.m_code, ngi_msgMessageHeading.m_record),
        recordRow(ngi_msgQueryHeading.m_code, ngi_msgQueryHeading.m_record),
        recordRow(ngi_msgSelectDirectory.m_code, ngi_msgSelectDirectory.m_record),
        recordRow(ngi_msgDirectory.m_code, ngi_msgDirectory.m_record),
        recordRow(ngi_msgDefaultError.m_code, ngi_msgDefaultError.m_record),
        recordRow(ngi_msgLogLine.m_code, ngi_msgLogLine.m_record),
    };
}

// The parser's messages in the order it lists them.
const XmlMessageT* const c_xmlMessages[] = {
    &xmlmsg::IllegalCharInString, &xmlmsg::NotationDeclared, &xmlmsg::UnknownDtdKeyword,
    &xmlmsg::UnknownTokenInTag, &xmlmsg::CommentStart, &xmlmsg::EntityUsage, &xmlmsg::BadNameChar,
    &xmlmsg::EntityRefSyntax, &xmlmsg::EntityDefined, &xmlmsg::MissingEntity, &xmlmsg::Expected,
    &xmlmsg::ExpectedGt, &xmlmsg::ExpectedGtDoctype, &xmlmsg::ExpectedGtGot,
    &xmlmsg::ExpectedTagEnd, &xmlmsg::ExpectedEntityName, &xmlmsg::ElementDeclared,
    &xmlmsg::ElementNotDeclared, &xmlmsg::ContentMismatch, &xmlmsg::CloseTagMismatch,
    &xmlmsg::BadContentToken, &xmlmsg::CharRefSyntax, &xmlmsg::UnterminatedString,
    &xmlmsg::ExpectedPIEnd, &xmlmsg::ExpectedStringOrSystem, &xmlmsg::SystemOrPublic,
    &xmlmsg::ExpectedElementName, &xmlmsg::EntityNotFound, &xmlmsg::IdUsed,
    &xmlmsg::AttributeValueMismatch, &xmlmsg::IdNotFound, &xmlmsg::IllegalModelToken,
    &xmlmsg::UnknownElementInContent, &xmlmsg::InvalidElementInContent,
    &xmlmsg::UnknownElementDeclToken, &xmlmsg::NotationNotDeclared, &xmlmsg::UnknownAttlistToken,
    &xmlmsg::ExpectedDefault, &xmlmsg::IllegalAttributeName, &xmlmsg::ExpectedNameOrParen,
    &xmlmsg::ExpectedParen, &xmlmsg::ExpectedBracket, &xmlmsg::ModelTooLarge, &xmlmsg::LimitReached,
};

// Each parser message as a row: its record, or the text it stands as.
template <const char* XmlMessageT::*Text, RowT (*Row)(ErrorT, const char*)>
RowsT xmlRowsOf(const RowsT&) {
    RowsT rows;
    for (const XmlMessageT* m : c_xmlMessages) rows.push_back(Row(m->code, m->*Text));
    return rows;
}

struct LibraryT {
    const char* m_name;
    RowsT (*m_rows)(const RowsT& fixture);
};

const LibraryT c_libraries[] = {
    {"pkglib", &walked<c_pkgMessages>},
    {"weblib", &walked<c_webMessages>},
    {"xmllib", &xmlRowsOf<&XmlMessageT::record, &recordRow>},
    {"xmllib.plain", &xmlRowsOf<&XmlMessageT::plain, &plainRow>},
    {"reglib", &walked<c_regMessages>},
    {"file", &walked<c_fileMessages>},
    {"file.service", &walked<c_fileServiceMessages>},
    {"task.prefs", &walked<c_prefsMessages>},
    {"isolib", &walked<c_isoMessages>},
    {"sxklib", &sxkRows},
    {"lodlib", &walked<c_lodMessages>},
    {"trklib.tracker", &walked<c_trkTrackerMessages>},
    {"trklib.software", &walked<c_trkSoftwareMessages>},
    {"trklib.preferences", &walked<trkmsg::c_preferenceMessages>},
    {"trklib.hardware", &trkHardwareRows},
    {"lkilib", &walked<lki::c_retrieverMessages>},
    {"lkilib.locations", &walked<lkimsg::c_locationMessages>},
    {"upllib", &walked<uplmsg::c_uploadMessages>},
    {"xmlbind", &walked<c_xmlBindMessages>},
    {"seclib", &walked<c_secMessages>},
    {"ngilib", &ngiRows},
};

std::string listed(const RowsT& rows) {
    std::ostringstream out;
    for (const RowT& r : rows) {
        out << std::hex << r.m_code << ' ' << r.m_sev << ' ' << escaped(r.m_text) << '\n';
    }
    return out.str();
}

TEST(MessageFixtureTest, EveryLibraryGivesTheTextsItGaveBefore) {
    const std::map<std::string, RowsT> fixture = loadFixture();
    ASSERT_FALSE(fixture.empty()) << "fixture not found";
    for (const LibraryT& lib : c_libraries) {
        SCOPED_TRACE(lib.m_name);
        const auto it = fixture.find(lib.m_name);
        ASSERT_NE(it, fixture.end());
        const RowsT rows = lib.m_rows(it->second);
        EXPECT_EQ(listed(rows), listed(it->second));
    }
}

}  // namespace
