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
        recordRow(ngi_msgQueryText.m_code, ngi_msgQueryText.m_record),
        recordRow(ngi_msgDefaultError.m_code, ngi_msgDefaultError.m_record),
        recordRow(ngi_msgLogLine.m_code, ngi_msgLogLine.m_record),
    };
}

RowsT xmlRows(const RowsT&) {
    return {
        recordRow(xmlmsg::IllegalCharInString.code, xmlmsg::IllegalCharInString.record),
        recordRow(xmlmsg::NotationDeclared.code, xmlmsg::NotationDeclared.record),
        recordRow(xmlmsg::UnknownDtdKeyword.code, xmlmsg::UnknownDtdKeyword.record),
        recordRow(xmlmsg::UnknownTokenInTag.code, xmlmsg::UnknownTokenInTag.record),
        recordRow(xmlmsg::CommentStart.code, xmlmsg::CommentStart.record),
        recordRow(xmlmsg::EntityUsage.code, xmlmsg::EntityUsage.record),
        recordRow(xmlmsg::BadNameChar.code, xmlmsg::BadNameChar.record),
        recordRow(xmlmsg::EntityRefSyntax.code, xmlmsg::EntityRefSyntax.record),
        recordRow(xmlmsg::EntityDefined.code, xmlmsg::EntityDefined.record),
        recordRow(xmlmsg::MissingEntity.code, xmlmsg::MissingEntity.record),
        recordRow(xmlmsg::Expected.code, xmlmsg::Expected.record),
        recordRow(xmlmsg::ExpectedGt.code, xmlmsg::ExpectedGt.record),
        recordRow(xmlmsg::ExpectedGtDoctype.code, xmlmsg::ExpectedGtDoctype.record),
        recordRow(xmlmsg::ExpectedGtGot.code, xmlmsg::ExpectedGtGot.record),
        recordRow(xmlmsg::ExpectedTagEnd.code, xmlmsg::ExpectedTagEnd.record),
        recordRow(xmlmsg::ExpectedEntityName.code, xmlmsg::ExpectedEntityName.record),
        recordRow(xmlmsg::ElementDeclared.code, xmlmsg::ElementDeclared.record),
        recordRow(xmlmsg::ElementNotDeclared.code, xmlmsg::ElementNotDeclared.record),
        recordRow(xmlmsg::ContentMismatch.code, xmlmsg::ContentMismatch.record),
        recordRow(xmlmsg::CloseTagMismatch.code, xmlmsg::CloseTagMismatch.record),
        recordRow(xmlmsg::BadContentToken.code, xmlmsg::BadContentToken.record),
        recordRow(xmlmsg::CharRefSyntax.code, xmlmsg::CharRefSyntax.record),
        recordRow(xmlmsg::UnterminatedString.code, xmlmsg::UnterminatedString.record),
        recordRow(xmlmsg::ExpectedPIEnd.code, xmlmsg::ExpectedPIEnd.record),
        recordRow(xmlmsg::ExpectedStringOrSystem.code, xmlmsg::ExpectedStringOrSystem.record),
        recordRow(xmlmsg::SystemOrPublic.code, xmlmsg::SystemOrPublic.record),
        recordRow(xmlmsg::ExpectedElementName.code, xmlmsg::ExpectedElementName.record),
        recordRow(xmlmsg::EntityNotFound.code, xmlmsg::EntityNotFound.record),
        recordRow(xmlmsg::IdUsed.code, xmlmsg::IdUsed.record),
        recordRow(xmlmsg::AttributeValueMismatch.code, xmlmsg::AttributeValueMismatch.record),
        recordRow(xmlmsg::IdNotFound.code, xmlmsg::IdNotFound.record),
        recordRow(xmlmsg::IllegalModelToken.code, xmlmsg::IllegalModelToken.record),
        recordRow(xmlmsg::UnknownElementInContent.code, xmlmsg::UnknownElementInContent.record),
        recordRow(xmlmsg::InvalidElementInContent.code, xmlmsg::InvalidElementInContent.record),
        recordRow(xmlmsg::UnknownElementDeclToken.code, xmlmsg::UnknownElementDeclToken.record),
        recordRow(xmlmsg::NotationNotDeclared.code, xmlmsg::NotationNotDeclared.record),
        recordRow(xmlmsg::UnknownAttlistToken.code, xmlmsg::UnknownAttlistToken.record),
        recordRow(xmlmsg::ExpectedDefault.code, xmlmsg::ExpectedDefault.record),
        recordRow(xmlmsg::IllegalAttributeName.code, xmlmsg::IllegalAttributeName.record),
        recordRow(xmlmsg::ExpectedNameOrParen.code, xmlmsg::ExpectedNameOrParen.record),
        recordRow(xmlmsg::ExpectedParen.code, xmlmsg::ExpectedParen.record),
        recordRow(xmlmsg::ExpectedBracket.code, xmlmsg::ExpectedBracket.record),
        recordRow(xmlmsg::ModelTooLarge.code, xmlmsg::ModelTooLarge.record),
        recordRow(xmlmsg::LimitReached.code, xmlmsg::LimitReached.record),
    };
}

RowsT xmlPlainRows(const RowsT&) {
    return {
        plainRow(xmlmsg::IllegalCharInString.code, xmlmsg::IllegalCharInString.plain),
        plainRow(xmlmsg::NotationDeclared.code, xmlmsg::NotationDeclared.plain),
        plainRow(xmlmsg::UnknownDtdKeyword.code, xmlmsg::UnknownDtdKeyword.plain),
        plainRow(xmlmsg::UnknownTokenInTag.code, xmlmsg::UnknownTokenInTag.plain),
        plainRow(xmlmsg::CommentStart.code, xmlmsg::CommentStart.plain),
        plainRow(xmlmsg::EntityUsage.code, xmlmsg::EntityUsage.plain),
        plainRow(xmlmsg::BadNameChar.code, xmlmsg::BadNameChar.plain),
        plainRow(xmlmsg::EntityRefSyntax.code, xmlmsg::EntityRefSyntax.plain),
        plainRow(xmlmsg::EntityDefined.code, xmlmsg::EntityDefined.plain),
        plainRow(xmlmsg::MissingEntity.code, xmlmsg::MissingEntity.plain),
        plainRow(xmlmsg::Expected.code, xmlmsg::Expected.plain),
        plainRow(xmlmsg::ExpectedGt.code, xmlmsg::ExpectedGt.plain),
        plainRow(xmlmsg::ExpectedGtDoctype.code, xmlmsg::ExpectedGtDoctype.plain),
        plainRow(xmlmsg::ExpectedGtGot.code, xmlmsg::ExpectedGtGot.plain),
        plainRow(xmlmsg::ExpectedTagEnd.code, xmlmsg::ExpectedTagEnd.plain),
        plainRow(xmlmsg::ExpectedEntityName.code, xmlmsg::ExpectedEntityName.plain),
        plainRow(xmlmsg::ElementDeclared.code, xmlmsg::ElementDeclared.plain),
        plainRow(xmlmsg::ElementNotDeclared.code, xmlmsg::ElementNotDeclared.plain),
        plainRow(xmlmsg::ContentMismatch.code, xmlmsg::ContentMismatch.plain),
        plainRow(xmlmsg::CloseTagMismatch.code, xmlmsg::CloseTagMismatch.plain),
        plainRow(xmlmsg::BadContentToken.code, xmlmsg::BadContentToken.plain),
        plainRow(xmlmsg::CharRefSyntax.code, xmlmsg::CharRefSyntax.plain),
        plainRow(xmlmsg::UnterminatedString.code, xmlmsg::UnterminatedString.plain),
        plainRow(xmlmsg::ExpectedPIEnd.code, xmlmsg::ExpectedPIEnd.plain),
        plainRow(xmlmsg::ExpectedStringOrSystem.code, xmlmsg::ExpectedStringOrSystem.plain),
        plainRow(xmlmsg::SystemOrPublic.code, xmlmsg::SystemOrPublic.plain),
        plainRow(xmlmsg::ExpectedElementName.code, xmlmsg::ExpectedElementName.plain),
        plainRow(xmlmsg::EntityNotFound.code, xmlmsg::EntityNotFound.plain),
        plainRow(xmlmsg::IdUsed.code, xmlmsg::IdUsed.plain),
        plainRow(xmlmsg::AttributeValueMismatch.code, xmlmsg::AttributeValueMismatch.plain),
        plainRow(xmlmsg::IdNotFound.code, xmlmsg::IdNotFound.plain),
        plainRow(xmlmsg::IllegalModelToken.code, xmlmsg::IllegalModelToken.plain),
        plainRow(xmlmsg::UnknownElementInContent.code, xmlmsg::UnknownElementInContent.plain),
        plainRow(xmlmsg::InvalidElementInContent.code, xmlmsg::InvalidElementInContent.plain),
        plainRow(xmlmsg::UnknownElementDeclToken.code, xmlmsg::UnknownElementDeclToken.plain),
        plainRow(xmlmsg::NotationNotDeclared.code, xmlmsg::NotationNotDeclared.plain),
        plainRow(xmlmsg::UnknownAttlistToken.code, xmlmsg::UnknownAttlistToken.plain),
        plainRow(xmlmsg::ExpectedDefault.code, xmlmsg::ExpectedDefault.plain),
        plainRow(xmlmsg::IllegalAttributeName.code, xmlmsg::IllegalAttributeName.plain),
        plainRow(xmlmsg::ExpectedNameOrParen.code, xmlmsg::ExpectedNameOrParen.plain),
        plainRow(xmlmsg::ExpectedParen.code, xmlmsg::ExpectedParen.plain),
        plainRow(xmlmsg::ExpectedBracket.code, xmlmsg::ExpectedBracket.plain),
        plainRow(xmlmsg::ModelTooLarge.code, xmlmsg::ModelTooLarge.plain),
        plainRow(xmlmsg::LimitReached.code, xmlmsg::LimitReached.plain),
    };
}

struct LibraryT {
    const char* m_name;
    RowsT (*m_rows)(const RowsT& fixture);
};

const LibraryT c_libraries[] = {
    {"pkglib", &walked<c_pkgMessages>},
    {"weblib", &walked<c_webMessages>},
    {"xmllib", &xmlRows},
    {"xmllib.plain", &xmlPlainRows},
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
