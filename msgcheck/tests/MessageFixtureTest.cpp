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

RowsT sxkRows(const RowsT& fixture) {
    RowsT rows = walked<c_sxkNetMessages>(fixture);
    rows.push_back(recordRow(0, c_sxkNetUnknownRecord));
    return rows;
}

RowsT trackerRows(const RowsT&) {
    return {
        recordRow(c_msgProgramPath, c_txtProgramPath),
        recordRow(c_msgProgramVersion, c_txtProgramVersion),
        recordRow(c_msgProgramBuild, c_txtProgramBuild),
        recordRow(c_msgTerminatedByUser, c_txtTerminatedByUser),
        recordRow(c_msgProgramUser, c_txtProgramUser),
        recordRow(c_msgTrackingStarted, c_txtTrackingStarted),
        recordRow(c_msgTrackingFinished, c_txtTrackingFinished),
        recordRow(c_msgInventoryAge, c_txtInventoryAge),
        recordRow(c_msgNoNewInventory, c_txtNoNewInventory),
        recordRow(c_msgCancelled, c_txtCancelled),
        recordRow(c_msgInitialising, c_txtInitialising),
        recordRow(c_msgUploading, c_txtUploading),
        recordRow(c_msgGenerateStarted, c_txtGenerateStarted),
        recordRow(c_msgGenerateFinished, c_txtGenerateFinished),
        recordRow(c_msgCompressStarted, c_txtCompressStarted),
        recordRow(c_msgCompressFinished, c_txtCompressFinished),
        recordRow(c_msgUploadStarted, c_txtUploadStarted),
        recordRow(c_msgUploadFinished, c_txtUploadFinished),
        recordRow(c_msgRawInventory, c_txtRawInventory),
        recordRow(c_msgUploadFailedLog, c_txtUploadFailedLog),
        recordRow(c_msgFullInventory, c_txtFullInventory),
        recordRow(c_msgDeltaInventory, c_txtDeltaInventory),
        recordRow(c_msgDeltaFallback, c_txtDeltaFallback),
        recordRow(c_msgCompressFailed, c_txtCompressFailed),
        recordRow(c_msgUploadFailed, c_txtUploadFailed),
        recordRow(c_msgGenerating, c_txtGenerating),
        recordRow(c_msgCompressing, c_txtCompressing),
        recordRow(c_msgNoSealKey, c_txtNoSealKey),
        recordRow(c_msgSealFailed, c_txtSealFailed),
        recordRow(c_msgNoInventoryDirectory, c_txtNoInventoryDirectory),
        recordRow(c_msgLoadLibrary, c_txtLoadLibrary),
        recordRow(c_msgLookupFunction, c_txtLookupFunction),
        recordRow(c_msgCurlCredLoad, c_txtCurlCredLoad),
        recordRow(c_msgCurlCredEmpty, c_txtCurlCredEmpty),
        recordRow(c_msgCurlCredOpen, c_txtCurlCredOpen),
        recordRow(c_msgCurlCredTry, c_txtCurlCredTry),
        recordRow(c_msgCurlFailed, c_txtCurlFailed),
        recordRow(c_msgCurlUploading, c_txtCurlUploading),
        recordRow(c_msgCurlOutput, c_txtCurlOutput),
        recordRow(c_msgHardwareStarted, c_txtHardwareStarted),
        recordRow(c_msgHardwareFinished, c_txtHardwareFinished),
        recordRow(c_msgSearchHardware, c_txtSearchHardware),
        recordRow(c_msgSearchNative, c_txtSearchNative),
        recordRow(c_msgSearchBrevant, c_txtSearchBrevant),
        recordRow(c_msgSearchSoftware, c_txtSearchSoftware),
        recordRow(c_msgPackagesStarted, c_txtPackagesStarted),
        recordRow(c_msgPackagesFinished, c_txtPackagesFinished),
        recordRow(c_msgBrevantStarted, c_txtBrevantStarted),
        recordRow(c_msgUnknownError, c_txtUnknownError),
    };
}

RowsT softwareRows(const RowsT&) {
    return {
        recordRow(c_msgSoftwareStarted, c_txtSoftwareStarted),
        recordRow(c_msgSoftwareFinished, c_txtSoftwareFinished),
        recordRow(c_msgPkgDbStarted, c_txtPkgDbStarted),
        recordRow(c_msgPkgDbFinished, c_txtPkgDbFinished),
        recordRow(c_msgPkgDbFailed, c_txtPkgDbFailed),
        recordRow(c_msgPkgDbError, c_txtPkgDbError),
        recordRow(c_msgMountPoint, c_txtMountPoint),
        recordRow(c_msgGeneratingPkgDb, c_txtGeneratingPkgDb),
        recordRow(c_msgFilesStarted, c_txtFilesStarted),
        recordRow(c_msgFilesFinished, c_txtFilesFinished),
        recordRow(c_msgScanningDirectory, c_txtScanningDirectory),
        recordRow(c_msgPossibleRegistry, c_txtPossibleRegistry),
        recordRow(c_msgInvalidSwidTag, c_txtInvalidSwidTag),
        recordRow(c_msgEmbedFailed, c_txtEmbedFailed),
        recordRow(c_msgEmbedTooLarge, c_txtEmbedTooLarge),
        recordRow(c_msgSearching, c_txtSearching),
        recordRow(c_msgRuleIncludeDirectory, c_txtRuleIncludeDirectory),
        recordRow(c_msgRuleExcludeDirectory, c_txtRuleExcludeDirectory),
        recordRow(c_msgRuleIncludeMD5, c_txtRuleIncludeMD5),
        recordRow(c_msgRuleExcludeMD5, c_txtRuleExcludeMD5),
        recordRow(c_msgRuleIncludeFile, c_txtRuleIncludeFile),
        recordRow(c_msgRuleExcludeFile, c_txtRuleExcludeFile),
        recordRow(c_msgRuleIncludeExtension, c_txtRuleIncludeExtension),
        recordRow(c_msgRuleEmbedExtension, c_txtRuleEmbedExtension),
        recordRow(c_msgRuleEmbedDirectory, c_txtRuleEmbedDirectory),
        recordRow(c_msgRuleExcludeEmbedDirectory, c_txtRuleExcludeEmbedDirectory),
        recordRow(c_msgRuleExcludeExtension, c_txtRuleExcludeExtension),
        recordRow(c_msgRuleIncludeMask, c_txtRuleIncludeMask),
        recordRow(c_msgRuleExcludeMask, c_txtRuleExcludeMask),
    };
}

RowsT trkPreferenceRows(const RowsT&) {
    return {
        recordRow(trkmsg::c_Stars, trkmsg::c_textStars),
        recordRow(trkmsg::c_ProgramArguments, trkmsg::c_textProgramArguments),
        recordRow(trkmsg::c_PreferencesLoaded, trkmsg::c_textPreferencesLoaded),
        recordRow(trkmsg::c_LogBadOption, trkmsg::c_textLogBadOption),
        recordRow(trkmsg::c_BadOption, trkmsg::c_textBadOption),
        recordRow(trkmsg::c_BadIncludeMD5, trkmsg::c_textBadIncludeMD5),
        recordRow(trkmsg::c_LogBadIncludeMD5, trkmsg::c_textLogBadIncludeMD5),
        recordRow(trkmsg::c_BadExcludeMD5, trkmsg::c_textBadExcludeMD5),
        recordRow(trkmsg::c_LogBadExcludeMD5, trkmsg::c_textLogBadExcludeMD5),
        recordRow(trkmsg::c_BadBoolean, trkmsg::c_textBadBoolean),
        recordRow(trkmsg::c_LogBadBoolean, trkmsg::c_textLogBadBoolean),
        recordRow(trkmsg::c_BadInteractionLevel, trkmsg::c_textBadInteractionLevel),
        recordRow(trkmsg::c_LogBadInteractionLevel, trkmsg::c_textLogBadInteractionLevel),
        recordRow(trkmsg::c_BadInventoryType, trkmsg::c_textBadInventoryType),
        recordRow(trkmsg::c_LogBadInventoryType, trkmsg::c_textLogBadInventoryType),
        recordRow(trkmsg::c_LogProgressDepth, trkmsg::c_textLogProgressDepth),
    };
}

RowsT uplRows(const RowsT&) {
    return {
        recordRow(uplmsg::c_Stars, uplmsg::c_textStars),
        recordRow(uplmsg::c_UploadStarted, uplmsg::c_textUploadStarted),
        recordRow(uplmsg::c_UploadFinished, uplmsg::c_textUploadFinished),
        recordRow(uplmsg::c_UploadDirectory, uplmsg::c_textUploadDirectory),
        recordRow(uplmsg::c_WillUpload, uplmsg::c_textWillUpload),
        recordRow(uplmsg::c_UploadingFile, uplmsg::c_textUploadingFile),
        recordRow(uplmsg::c_UploadUser, uplmsg::c_textUploadUser),
        recordRow(uplmsg::c_UploadProxy, uplmsg::c_textUploadProxy),
        recordRow(uplmsg::c_FileRemoved, uplmsg::c_textFileRemoved),
        recordRow(uplmsg::c_UploadRule, uplmsg::c_textUploadRule),
        recordRow(uplmsg::c_Connecting, uplmsg::c_textConnecting),
        recordRow(uplmsg::c_Successful, uplmsg::c_textSuccessful),
        recordRow(uplmsg::c_ProtocolUnsupported, uplmsg::c_textProtocolUnsupported),
        recordRow(uplmsg::c_ConnectionFailed, uplmsg::c_textConnectionFailed),
        recordRow(uplmsg::c_RemoteDirectoryInvalid, uplmsg::c_textRemoteDirectoryInvalid),
        recordRow(uplmsg::c_LocalPutFailed, uplmsg::c_textLocalPutFailed),
        recordRow(uplmsg::c_OptionNotSet, uplmsg::c_textOptionNotSet),
        recordRow(uplmsg::c_ForcedTermination, uplmsg::c_textForcedTermination),
        recordRow(uplmsg::c_NoServers, uplmsg::c_textNoServers),
        recordRow(uplmsg::c_BadRule, uplmsg::c_textBadRule),
        recordRow(uplmsg::c_SourceMissing, uplmsg::c_textSourceMissing),
        recordRow(uplmsg::c_UploaderError, uplmsg::c_textUploaderError),
        recordRow(uplmsg::c_ErrorEntry, uplmsg::c_textErrorEntry),
        recordRow(uplmsg::c_AllServersFailed, uplmsg::c_textAllServersFailed),
        recordRow(uplmsg::c_DistributionServer, uplmsg::c_textDistributionServer),
        recordRow(uplmsg::c_RandomDelay, uplmsg::c_textRandomDelay),
        recordRow(uplmsg::c_PasswordNotDecrypted, uplmsg::c_textPasswordNotDecrypted),
        recordRow(uplmsg::c_CredFileOpen, uplmsg::c_textCredFileOpen),
        recordRow(uplmsg::c_CredFileLoad, uplmsg::c_textCredFileLoad),
        recordRow(uplmsg::c_CredPair, uplmsg::c_textCredPair),
        recordRow(uplmsg::c_CredFileEmpty, uplmsg::c_textCredFileEmpty),
        recordRow(uplmsg::c_RenameRefused, uplmsg::c_textRenameRefused),
        recordRow(uplmsg::c_LogFileRefused, uplmsg::c_textLogFileRefused),
    };
}

RowsT lkiRows(const RowsT&) {
    return {
        recordRow(lki::c_msgStart, lki::c_textStart),
        recordRow(lki::c_msgOneRange, lki::c_textOneRange),
        recordRow(lki::c_msgRanges, lki::c_textRanges),
        recordRow(lki::c_msgReceived, lki::c_textReceived),
        recordRow(lki::c_msgRangesReceived, lki::c_textRangesReceived),
        recordRow(lki::c_msgNotModified, lki::c_textNotModified),
        recordRow(lki::c_msgOk, lki::c_textOk),
        recordRow(lki::c_msgCancelled, lki::c_textCancelled),
        recordRow(lki::c_msgFailed, lki::c_textFailed),
        recordRow(lki::c_msgWaiting, lki::c_textWaiting),
    };
}

RowsT secRows(const RowsT&) {
    return {
        recordRow(c_errSecAlgorithmUnavailable, c_textSecAlgorithmUnavailable),
        recordRow(c_errSecAlgorithmUnknown, c_textSecAlgorithmUnknown),
        recordRow(c_errSecNoAlgorithm, c_textSecNoAlgorithm),
        recordRow(c_errSecCryptoCall, c_textSecCryptoCall),
        recordRow(c_errSecOpenSSL, c_textSecOpenSSL),
        recordRow(c_errSecEncrypt, c_textSecEncrypt),
        recordRow(c_errSecDecrypt, c_textSecDecrypt),
    };
}

RowsT ngiRows(const RowsT&) {
    return {
        recordRow(ngi_msgAuthRequest.m_nCode, ngi_msgAuthRequest.m_sRecord),
        recordRow(ngi_msgSeparator.m_nCode, ngi_msgSeparator.m_sRecord),
        recordRow(ngi_msgResponseOk.m_nCode, ngi_msgResponseOk.m_sRecord),
        recordRow(ngi_msgResponseCancel.m_nCode, ngi_msgResponseCancel.m_sRecord),
        recordRow(ngi_msgResponseYes.m_nCode, ngi_msgResponseYes.m_sRecord),
        recordRow(ngi_msgResponseNo.m_nCode, ngi_msgResponseNo.m_sRecord),
        recordRow(ngi_msgErrorHeading.m_nCode, ngi_msgErrorHeading.m_sRecord),
        recordRow(ngi_msgWarningHeading.m_nCode, ngi_msgWarningHeading.m_sRecord),
        recordRow(ngi_msgMessageHeading.m_nCode, ngi_msgMessageHeading.m_sRecord),
        recordRow(ngi_msgQueryHeading.m_nCode, ngi_msgQueryHeading.m_sRecord),
        recordRow(ngi_msgSelectDirectory.m_nCode, ngi_msgSelectDirectory.m_sRecord),
        recordRow(ngi_msgDirectory.m_nCode, ngi_msgDirectory.m_sRecord),
        recordRow(ngi_msgQueryText.m_nCode, ngi_msgQueryText.m_sRecord),
        recordRow(ngi_msgDefaultError.m_nCode, ngi_msgDefaultError.m_sRecord),
        recordRow(ngi_msgLogLine.m_nCode, ngi_msgLogLine.m_sRecord),
    };
}

RowsT xmlRows(const RowsT&) {
    return {
        RowT{xmlmsg::IllegalCharInString.code, 'e', xml_RecordText(xmlmsg::IllegalCharInString.record)},
        RowT{xmlmsg::NotationDeclared.code, 'e', xml_RecordText(xmlmsg::NotationDeclared.record)},
        RowT{xmlmsg::UnknownDtdKeyword.code, 'e', xml_RecordText(xmlmsg::UnknownDtdKeyword.record)},
        RowT{xmlmsg::UnknownTokenInTag.code, 'e', xml_RecordText(xmlmsg::UnknownTokenInTag.record)},
        RowT{xmlmsg::CommentStart.code, 'e', xml_RecordText(xmlmsg::CommentStart.record)},
        RowT{xmlmsg::EntityUsage.code, 'e', xml_RecordText(xmlmsg::EntityUsage.record)},
        RowT{xmlmsg::BadNameChar.code, 'e', xml_RecordText(xmlmsg::BadNameChar.record)},
        RowT{xmlmsg::EntityRefSyntax.code, 'e', xml_RecordText(xmlmsg::EntityRefSyntax.record)},
        RowT{xmlmsg::EntityDefined.code, 'e', xml_RecordText(xmlmsg::EntityDefined.record)},
        RowT{xmlmsg::MissingEntity.code, 'e', xml_RecordText(xmlmsg::MissingEntity.record)},
        RowT{xmlmsg::Expected.code, 'e', xml_RecordText(xmlmsg::Expected.record)},
        RowT{xmlmsg::ExpectedGt.code, 'e', xml_RecordText(xmlmsg::ExpectedGt.record)},
        RowT{xmlmsg::ExpectedGtDoctype.code, 'e', xml_RecordText(xmlmsg::ExpectedGtDoctype.record)},
        RowT{xmlmsg::ExpectedGtGot.code, 'e', xml_RecordText(xmlmsg::ExpectedGtGot.record)},
        RowT{xmlmsg::ExpectedTagEnd.code, 'e', xml_RecordText(xmlmsg::ExpectedTagEnd.record)},
        RowT{xmlmsg::ExpectedEntityName.code, 'e', xml_RecordText(xmlmsg::ExpectedEntityName.record)},
        RowT{xmlmsg::ElementDeclared.code, 'e', xml_RecordText(xmlmsg::ElementDeclared.record)},
        RowT{xmlmsg::ElementNotDeclared.code, 'e', xml_RecordText(xmlmsg::ElementNotDeclared.record)},
        RowT{xmlmsg::ContentMismatch.code, 'e', xml_RecordText(xmlmsg::ContentMismatch.record)},
        RowT{xmlmsg::CloseTagMismatch.code, 'e', xml_RecordText(xmlmsg::CloseTagMismatch.record)},
        RowT{xmlmsg::BadContentToken.code, 'e', xml_RecordText(xmlmsg::BadContentToken.record)},
        RowT{xmlmsg::CharRefSyntax.code, 'e', xml_RecordText(xmlmsg::CharRefSyntax.record)},
        RowT{xmlmsg::UnterminatedString.code, 'e', xml_RecordText(xmlmsg::UnterminatedString.record)},
        RowT{xmlmsg::ExpectedPIEnd.code, 'e', xml_RecordText(xmlmsg::ExpectedPIEnd.record)},
        RowT{xmlmsg::ExpectedStringOrSystem.code, 'e', xml_RecordText(xmlmsg::ExpectedStringOrSystem.record)},
        RowT{xmlmsg::SystemOrPublic.code, 'e', xml_RecordText(xmlmsg::SystemOrPublic.record)},
        RowT{xmlmsg::ExpectedElementName.code, 'e', xml_RecordText(xmlmsg::ExpectedElementName.record)},
        RowT{xmlmsg::EntityNotFound.code, 'e', xml_RecordText(xmlmsg::EntityNotFound.record)},
        RowT{xmlmsg::IdUsed.code, 'e', xml_RecordText(xmlmsg::IdUsed.record)},
        RowT{xmlmsg::AttributeValueMismatch.code, 'e', xml_RecordText(xmlmsg::AttributeValueMismatch.record)},
        RowT{xmlmsg::IdNotFound.code, 'e', xml_RecordText(xmlmsg::IdNotFound.record)},
        RowT{xmlmsg::IllegalModelToken.code, 'e', xml_RecordText(xmlmsg::IllegalModelToken.record)},
        RowT{xmlmsg::UnknownElementInContent.code, 'e', xml_RecordText(xmlmsg::UnknownElementInContent.record)},
        RowT{xmlmsg::InvalidElementInContent.code, 'e', xml_RecordText(xmlmsg::InvalidElementInContent.record)},
        RowT{xmlmsg::UnknownElementDeclToken.code, 'e', xml_RecordText(xmlmsg::UnknownElementDeclToken.record)},
        RowT{xmlmsg::NotationNotDeclared.code, 'e', xml_RecordText(xmlmsg::NotationNotDeclared.record)},
        RowT{xmlmsg::UnknownAttlistToken.code, 'e', xml_RecordText(xmlmsg::UnknownAttlistToken.record)},
        RowT{xmlmsg::ExpectedDefault.code, 'e', xml_RecordText(xmlmsg::ExpectedDefault.record)},
        RowT{xmlmsg::IllegalAttributeName.code, 'e', xml_RecordText(xmlmsg::IllegalAttributeName.record)},
        RowT{xmlmsg::ExpectedNameOrParen.code, 'e', xml_RecordText(xmlmsg::ExpectedNameOrParen.record)},
        RowT{xmlmsg::ExpectedParen.code, 'e', xml_RecordText(xmlmsg::ExpectedParen.record)},
        RowT{xmlmsg::ExpectedBracket.code, 'e', xml_RecordText(xmlmsg::ExpectedBracket.record)},
        RowT{xmlmsg::ModelTooLarge.code, 'e', xml_RecordText(xmlmsg::ModelTooLarge.record)},
        RowT{xmlmsg::LimitReached.code, 'e', xml_RecordText(xmlmsg::LimitReached.record)},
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
    {"trklib.tracker", &trackerRows},
    {"trklib.software", &softwareRows},
    {"trklib.preferences", &trkPreferenceRows},
    {"lkilib", &lkiRows},
    {"upllib", &uplRows},
    {"xmlbind", &walked<c_xmlBindMessages>},
    {"seclib", &secRows},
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
