// Every message of every table formatted with the kinds of arguments its
// callers pass: a conversion must read an argument that is passed, of the
// kind it is passed, positions must leave no gap (callers that pass variable
// arguments have their types read from the text), and formatting must
// record nothing in assert.log.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "Packaging/pkglib/PkgErrors.h"
#include "common/cmnlib/task/PrefsMessages.h"
#include "common/error/api/MessageTableC.h"
#include "common/file/FileErrors.h"
#include "common/file/FileServiceErrors.h"
#include "common/isolib/IsoErrors.h"
#include "common/reglib/RegErrorC.h"
#include "common/string/api/ArgListC.h"
#include "common/string/tests/FormatTestUtil.h"
#include "common/testsupport/StringText.h"
#include "common/xmlbind/XmlBindCodes.h"
#include "lkilib/LkiLocationMessages.h"
#include "lkilib/lki_RetrieverTexts.h"
#include "lodlib/lod_Messages.h"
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

// What callers pass, one letter an argument: S a StringC, s a byte text,
// c a character (int), d an int, u an unsigned int, l a long, L an unsigned
// long, Q an unsigned long long.
typedef std::map<ErrorT, std::string> CallsT;

struct TableT {
    const char* m_name;
    const MessageTableC& m_table;
    CallsT m_calls;  // codes absent are called without arguments
    // Every caller passes an argument list, whose %s also takes a StringC;
    // otherwise some pass variable arguments, whose types the text gives.
    bool m_argumentList = false;
};

const TableT c_tables[] = {
    {"pkglib",
     c_pkgMessages,
     {{c_errPkgQueryFailed, "Sd"},
      {c_errPkgQueryOutput, "S"},
      {c_errPkgPathPattern, "S"},
      {c_errPkgOutputLimit, "SQ"},
      {c_errPkgQueryNotStarted, "Ss"},
      {c_errPkgDbListType, "SS"},
      {c_errPkgDbCreate, "S"},
      {c_errPkgDbOperation, "S"},
      {c_errPkgDbOpen, "S"},
      {c_errPkgDbBusy, "S"},
      {c_errPkgDbRename, "S"},
      {c_errPkgDbLockRefused, "SS"},
      {c_errPkgDbLockWait, "Sd"},
      {c_msgPkgDbLeftover, "s"},
      {c_msgPkgComparing, "SSSS"},
      {c_msgPkgOlder, "SS"},
      {c_msgPkgNewer, "SS"},
      {c_msgPkgNotInstalled, "SSS"},
      {c_msgPkgQueryError, "SSS"}}},
    {"weblib",
     c_webMessages,
     {{c_errWebNoVersionLib, "ss"},
      {c_errWebNoVersionSymbol, "sss"},
      {c_errWebBadVersionChar, "css"},
      {c_errWebCannotRead, "ss"},
      {c_errWebCannotParseTag, "S"},
      {c_errWebInvalidClause, "s"},
      {c_errWebUnexpectedDirective, "s"},
      {c_msgWebCompareVersion, "ssss"},
      {c_msgWebVersionNewer, "ss"},
      {c_msgWebVersionOlder, "ss"}}},
    {"reglib", c_regMessages, {}},
    {"file", c_fileMessages, {{c_errAppendNoWrite, "S"}, {c_errOpenFile, "S"}}},
    {"file.service",
     c_fileServiceMessages,
     {{c_errCreateDir, "S"},
      {c_errChangeDir, "S"},
      {c_errGetHidden, "S"},
      {c_errSetHidden, "S"},
      {c_errGetSystem, "S"},
      {c_errCopyOpenSource, "SS"},
      {c_errCopyOpenDest, "SS"},
      {c_errCopyRead, "SS"},
      {c_errCopyWrite, "SS"},
      {c_errCopyCancelled, "SS"}}},
    {"task.prefs",
     c_prefsMessages,
     {{c_prefsEnumRange, "sssdd"},
      {c_prefsMaskBits, "sss"},
      {c_prefsSearchPath, "s"},
      {c_prefsDefaultPath, "s"},
      {c_prefsNotFound, "s"},
      {c_prefsIgnored, "s"},
      {c_prefsFound, "s"},
      {c_prefsVariable, "sss"},
      {c_prefsStopped, "s"},
      {c_prefsNoExpand, "ss"},
      {c_prefsLoadFailed, "s"},
      {c_prefsCannotSet, "ss"},
      {c_prefsValueFound, "sss"},
      {c_prefsValueSet, "ss"},
      {c_prefsNoValue, "s"},
      {c_prefsNoSection, "s"},
      {c_prefsDefaultDirs, "s"},
      {c_prefsDefaultFiles, "s"},
      {c_prefsSuffixNote, "s"}}},
    {"isolib",
     c_isoMessages,
     {{c_errIsoTimeToString, "ddd"},
      {c_errIsoTimeLength, "Sd"},
      {c_errIsoTimeNotNumeric, "Sd"},
      {c_errIsoTimeZone, "S"},
      {c_errIsoTimeInvalid, "S"},
      {c_errIsoDateTimeNumeric, "dddddd"},
      {c_errIsoDateToString, "ddd"},
      {c_errIsoDateLength, "Sd"},
      {c_errIsoDateNotNumeric, "Sd"},
      {c_errIsoDateInvalid, "S"},
      {c_errIsoDateNumeric, "ddd"},
      {c_errIsoNoTimeSeparator, "S"}}},
    {"sxklib", c_sxkNetMessages, {}},
    {"xmlbind",
     c_xmlBindMessages,
     {{c_errXmlBadName, "S"}, {c_errXmlBadPublicId, "S"}, {c_errXmlBadSystemId, "S"}}},
    {"lodlib",
     c_lodMessages,
     {{c_msgPkgDirMissing, "S"},
      {c_msgNoWritePermission, "S"},
      {c_msgCacheDirFailed, "S"},
      {c_msgRenameFailed, "SS"},
      {c_msgCopyFailed, "SS"},
      {c_msgCacheCorrupted, "S"},
      {c_msgConverting, "SS"},
      {c_msgNoPackageToRemove, "S"},
      {c_msgNoPackageToFinalize, "S"},
      {c_msgCannotOpenCatalog, "s"},
      {c_msgDescriptionUnread, "ss"},
      {c_msgDescriptionFaulty, "ss"}}},
    {"trklib.hardware",
     c_trkHardwareMessages,
     {{c_msgHWKeyMissing, "ssL"},
      {c_msgHWProviderLoaded, "ssL"},
      {c_msgHWProviderFailed, "ssL"},
      {c_msgHWClassFailed, "ssL"},
      {c_msgHWClassLeftOut, "ss"},
      {c_msgHWGatewaysLeftOut, "ss"},
      {c_msgHWClassKeptBare, "ss"}}},
    {"trklib.tracker",
     c_trkTrackerMessages,
     {{c_msgProgramPath, "s"},
      {c_msgProgramPathUnknown, "s"},
      {c_msgProgramVersion, "ss"},
      {c_msgProgramBuild, "s"},
      {c_msgProgramUser, "s"},
      {c_msgInventoryAge, "Sl"},
      {c_msgGenerateStarted, "S"},
      {c_msgDeltaInventory, "ss"},
      {c_msgGenerating, "s"},
      {c_msgCompressing, "ss"},
      {c_msgSealFailed, "s"},
      {c_msgFailureCause, "s"},
      {c_msgOutOfMemory, "s"},
      {c_msgPackagesFailed, "s"},
      {c_msgTempFolderUnusable, "ss"},
      {c_msgDeltaBaseUnread, "ss"},
      {c_msgDeltaBaseRefused, "ss"},
      {c_msgFolderRefused, "ss"},
      {c_msgNotWritten, "s"},
      {c_msgLeftTemporary, "s"},
      {c_msgKilledCommitDone, "ss"},
      {c_msgKilledCommitStale, "ssss"},
      {c_msgResentCopyRemoved, "s"},
      {c_msgKilledCommitDropped, "s"},
      {c_msgRunRecordUnwritten, "ss"},
      {c_msgRunRecordUnread, "ss"},
      {c_msgCopyNotNamed, "sss"},
      {c_msgKeptNotMoved, "sss"},
      {c_msgGenerationNotSaved, "ss"},
      {c_msgKeptNameHeld, "ss"},
      {c_msgRunRecordLeft, "ss"},
      {c_msgRunRecordOfOther, "ss"},
      {c_msgRunRecordRefused, "ss"},
      {c_msgCopyNotSent, "s"},
      {c_msgRefusedCopyStays, "s"},
      {c_msgRefusalMarkNotOwn, "ss"},
      {c_msgRefusedCopyStaysLog, "s"},
      {c_msgServerRefusedCopyLog, "ss"},
      {c_msgWaitingCopyFull, "s"},
      {c_msgDeltaWouldWait, "s"},
      {c_msgFullInstead, "ss"},
      {c_msgNameOfEveryMachine, "s"},
      {c_msgCopyNotRecorded, "ss"},
      {c_msgLoadLibrary, "ss"},
      {c_msgLookupFunction, "ss"},
      {c_msgCurlCredLoad, "s"},
      {c_msgCurlCredOpen, "s"},
      {c_msgCurlCredTry, "uu"},
      {c_msgCurlFailed, "ds"},
      {c_msgCurlOutput, "s"}}},
    {"trklib.software",
     c_trkSoftwareMessages,
     {{c_msgPkgDbStarted, "ss"},        {c_msgPkgDbFailed, "d"},
      {c_msgPkgDbError, "s"},           {c_msgPkgDbNotWritten, "ss"},           {c_msgMountPoint, "SSS"},
      {c_msgNoMountList, "s"},          {c_msgDirectoryNotScanned, "ss"},       {c_msgFolderNotEntered, "ss"},
      {c_msgScanningDirectory, "S"},    {c_msgUnreadableDirectory, "Ss"}, {c_msgUnreadableFile, "Ss"},
      {c_msgPossibleRegistry, "S"},
      {c_msgInvalidSwidTag, "S"},       {c_msgEmbedFailed, "S"},
      {c_msgEmbedTooLarge, "SSS"},      {c_msgSearching, "s"},
      {c_msgRuleIncludeDirectory, "S"}, {c_msgRuleExcludeDirectory, "S"},
      {c_msgRuleIncludeMD5, "S"},       {c_msgRuleExcludeMD5, "S"},
      {c_msgRuleIncludeFile, "S"},      {c_msgRuleExcludeFile, "S"},
      {c_msgRuleIncludeExtension, "S"}, {c_msgRuleEmbedExtension, "S"},
      {c_msgRuleEmbedDirectory, "S"},   {c_msgRuleExcludeEmbedDirectory, "S"},
      {c_msgRuleExcludeExtension, "S"}, {c_msgRuleIncludeMask, "S"},
      {c_msgRuleExcludeMask, "S"}}},
    {"trklib.preferences",
     trkmsg::c_preferenceMessages,
     {{trkmsg::c_msgProgramArguments, "s"},
      {trkmsg::c_msgDataFolderElsewhere, "ssss"},
      {trkmsg::c_msgLogBadOption, "s"},
      {trkmsg::c_msgBadOption, "s"},
      {trkmsg::c_msgLogOptionNeedsValue, "s"},
      {trkmsg::c_msgOptionNeedsValue, "s"},
      {trkmsg::c_msgBadBoolean, "s"},
      {trkmsg::c_msgLogBadBoolean, "s"},
      {trkmsg::c_msgLogNotBoolean, "sss"},
      {trkmsg::c_msgLogNotNumber, "sss"},
      {trkmsg::c_msgFolderSettingRefused, "ss"},
      {trkmsg::c_msgLogFolderSettingRefused, "ss"},
      {trkmsg::c_msgUnknownSection, "sss"},
      {trkmsg::c_msgUnknownSetting, "ssss"}}},
    {"upllib",
     uplmsg::c_uploadMessages,
     {{uplmsg::c_msgUploadDirectory, "s"},
      {uplmsg::c_msgWillUpload, "s"},
      {uplmsg::c_msgUploadingFile, "sS"},
      {uplmsg::c_msgUploadUser, "s"},
      {uplmsg::c_msgUploadProxy, "s"},
      {uplmsg::c_msgFileRemoved, "s"},
      {uplmsg::c_msgUploadRule, "s"},
      {uplmsg::c_msgConnecting, "s"},
      {uplmsg::c_msgBadRule, "s"},
      {uplmsg::c_msgSourceMissing, "s"},
      {uplmsg::c_msgUploaderError, "L"},
      {uplmsg::c_msgErrorEntry, "LS"},
      {uplmsg::c_msgRandomDelay, "d"},
      {uplmsg::c_msgPasswordNotDecrypted, "s"},
      {uplmsg::c_msgCredFileOpen, "s"},
      {uplmsg::c_msgCredFileLoad, "s"},
      {uplmsg::c_msgCredPair, "uu"},
      {uplmsg::c_msgRenameRefused, "ss"},
      {uplmsg::c_msgLogFileRefused, "s"},
      {uplmsg::c_msgWaitingFileRefused, "ss"},
      {uplmsg::c_msgOwnCopyRefused, "ss"},
      {uplmsg::c_msgSupersededCopyRefused, "ss"},
      {uplmsg::c_msgSupersededCopyResent, "s"},
      {uplmsg::c_msgCopyRefusedForGood, "ss"},
      {uplmsg::c_msgCopyHeld, "ss"},
      {uplmsg::c_msgSupersededCopyRemoved, "ss"},
      {uplmsg::c_msgSentCopyKept, "sss"},
      {uplmsg::c_msgDeliveredCopyRemoved, "s"},
      {uplmsg::c_msgDeliveredCopyKept, "ss"},
      {uplmsg::c_msgNotBoolean, "sss"},
      {uplmsg::c_msgNotNumber, "sss"},
      {uplmsg::c_msgLocationFailed, "ss"},
      {uplmsg::c_msgLastCause, "s"},
      {uplmsg::c_msgNetWarning, "s"},
      {uplmsg::c_msgNetFailure, "s"},
      {uplmsg::c_msgNetNote, "s"},
      {uplmsg::c_msgProxyGoesDirect, "s"},
      {uplmsg::c_msgProxyIgnored, "s"},
      {uplmsg::c_msgPathRankRefused, "ss"}}},
    {"seclib",
     c_secMessages,
     {{c_errSecAlgorithmUnavailable, "S"},
      {c_errSecAlgorithmUnknown, "S"},
      {c_errSecCryptoCall, "s"},
      {c_errSecOpenSSL, "Lsss"}},
     true},
    {"lkilib",
     lki_RetrieverTexts::c_retrieverMessages,
     {{lki_RetrieverTexts::c_msgStart, "ss"},
      {lki_RetrieverTexts::c_msgOneRange, "LL"},
      {lki_RetrieverTexts::c_msgRanges, "dLL"},
      {lki_RetrieverTexts::c_msgReceived, "LL"},
      {lki_RetrieverTexts::c_msgRangesReceived, "dLL"},
      {lki_RetrieverTexts::c_msgNotModified, "s"},
      {lki_RetrieverTexts::c_msgOk, "s"},
      {lki_RetrieverTexts::c_msgCancelled, "s"},
      {lki_RetrieverTexts::c_msgFailed, "s"},
      {lki_RetrieverTexts::c_msgWaiting, "L"}}},
    {"lkilib.locations",
     lkimsg::c_locationMessages,
     {{lkimsg::c_msgLocationNotUsed, "sss"}, {lkimsg::c_msgLocationNotNumber, "sssss"}}},
};

// One conversion of a text: the argument it reads (from 1) and the kinds of
// argument that satisfy it.
struct ConversionT {
    size_t m_position;
    std::string m_accepts;
};

// The conversions of text; a conversion that reads no argument (%%) is left out.
std::vector<ConversionT> conversions(const std::string& text) {
    std::vector<ConversionT> out;
    size_t next = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        size_t j = i + 1;
        if (j < text.size() && text[j] == '%') {
            i = j;
            continue;
        }
        size_t position = 0;
        size_t k = j;
        while (k < text.size() && isdigit(static_cast<unsigned char>(text[k]))) ++k;
        if (k > j && k < text.size() && text[k] == '$') {
            position = std::stoul(text.substr(j, k - j));
            j = k + 1;
        }
        while (j < text.size() && std::string("-+ #0'").find(text[j]) != std::string::npos) ++j;
        while (j < text.size() && (isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.'))
            ++j;
        std::string length;
        while (j < text.size() && std::string("hlzjq").find(text[j]) != std::string::npos)
            length += text[j++];
        const char conversion = j < text.size() ? text[j] : '\0';
        std::string accepts;
        if (conversion == 'S')
            accepts = "S";
        else if (conversion == 's')
            accepts = "s";
        else if (conversion == 'c')
            accepts = "cd";
        else if (std::string("diuxXo").find(conversion) != std::string::npos)
            accepts = length == "ll" ? "Q" : length == "l" ? "lL" : "cduL";
        else
            accepts = "?";
        if (length == "h" || length == "hh") accepts = "dcu";
        if (conversion == 'l' || (length == "l" && accepts == "cduL")) accepts = "lL";
        out.push_back({position != 0 ? position : next++, accepts});
        i = j;
    }
    return out;
}

// An argument list of the kinds given.
ArgListC argumentsOf(const std::string& kinds, const StringC& text) {
    ArgListC args;
    for (const char kind : kinds) {
        switch (kind) {
            case 'S':
                args << text;
                break;
            case 's':
                args << "text";
                break;
            case 'c':
                args << static_cast<int>('x');
                break;
            case 'd':
                args << 7;
                break;
            case 'u':
                args << 7u;
                break;
            case 'l':
                args << 7L;
                break;
            case 'L':
                args << 7UL;
                break;
            case 'Q':
                args << static_cast<ULongLongT>(7);
                break;
        }
    }
    return args;
}

// What is wrong with text called with kinds; empty when nothing is.
std::string problems(const std::string& text, const std::string& kinds, bool argumentList = false) {
    std::string found;
    std::vector<bool> read(kinds.size() + 1, false);
    size_t highest = 0;
    for (const ConversionT& c : conversions(text)) {
        highest = std::max(highest, c.m_position);
        if (c.m_position > kinds.size()) {
            found += "reads argument " + std::to_string(c.m_position) + " of " +
                     std::to_string(kinds.size()) + "; ";
            continue;
        }
        read[c.m_position] = true;
        const std::string accepts = argumentList && c.m_accepts == "s" ? "sS" : c.m_accepts;
        if (accepts.find(kinds[c.m_position - 1]) == std::string::npos)
            found += "argument " + std::to_string(c.m_position) + " is passed as '" +
                     kinds[c.m_position - 1] + "', read as one of '" + accepts + "'; ";
    }
    for (size_t p = 1; p < highest && p <= kinds.size(); ++p) {
        if (!read[p])
            found += "argument " + std::to_string(p) + " is not read before a later one; ";
    }
    return found;
}

class MessageFormatTest : public fmttest::FormatDirTest {
protected:
    // Formats text with kinds, expecting no problem and no report.
    void check(const std::string& where, const std::string& text, const std::string& kinds,
               bool argumentList = false) {
        EXPECT_EQ(problems(text, kinds, argumentList), "") << where << ": " << text;
        const StringC shown =
            StringC::format(testsupport::s(text), argumentsOf(kinds, testsupport::s("name")));
        (void)shown;
        EXPECT_NE(0, access(m_dir.file("assert.log").c_str(), F_OK))
            << where << ": " << text << " left assert.log";
    }
};

TEST_F(MessageFormatTest, EveryMessageReadsWhatItsCallersPass) {
    for (const TableT& t : c_tables) {
        for (const MessageT& m : t.m_table) {
            const auto call = t.m_calls.find(m.m_code);
            char code[16];
            snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(m.m_code));
            check(std::string(t.m_name) + " " + code, MessageText(m.m_record),
                  call != t.m_calls.end() ? call->second : "", t.m_argumentList);
        }
    }
}

// A table finds a record by its code: a second message of one code would
// be logged and reported with the first one's text.
TEST(MessageCodes, NoTwoMessagesOfATableShareACode) {
    for (const TableT& t : c_tables) {
        std::map<ErrorT, std::string> seen;
        for (const MessageT& m : t.m_table) {
            const auto first = seen.emplace(m.m_code, MessageText(m.m_record));
            EXPECT_TRUE(first.second) << t.m_name << " " << std::hex << m.m_code << ": \""
                                      << MessageText(m.m_record) << "\" and \"" << first.first->second << '"';
        }
    }
}

TEST_F(MessageFormatTest, RecordsOfTheirOwnReadWhatTheirCallersPass) {
    check("sxklib unknown", MessageText(c_sxkNetUnknownRecord), "L");
    check("trklib.hardware other", MessageText(c_trkHardwareOtherRecord), "ssL");
    // A logged detail follows the arguments the message reads.
    check("lod lock", MessageText(lod_DetailRecord(c_msgLockDenied, false).c_str()), "s");
    check("lod corrupted", MessageText(lod_DetailRecord(c_msgCacheCorrupted, true).c_str()), "Ss");
}

// The validating parser's messages, formed by its own formatter (where %S
// reads a text as %s does): the record with the arguments for a string
// manager, the plain text with those for the English text.
struct XmlCallT {
    const XmlMessageT& m_message;
    const char* m_recordKinds;
    const char* m_plainKinds;
};

const XmlCallT c_xmlCalls[] = {
    {xmlmsg::IllegalCharInString, "c", "c"},
    {xmlmsg::NotationDeclared, "s", "s"},
    {xmlmsg::UnknownDtdKeyword, "s", "s"},
    {xmlmsg::UnknownTokenInTag, "s", "s"},
    {xmlmsg::CommentStart, "", ""},
    {xmlmsg::EntityUsage, "s", "s"},
    {xmlmsg::BadNameChar, "cs", "cs"},
    {xmlmsg::EntityRefSyntax, "s", "s"},
    {xmlmsg::EntityDefined, "s", "s"},
    {xmlmsg::MissingEntity, "s", "s"},
    {xmlmsg::Expected, "s", "s"},
    {xmlmsg::ExpectedGt, "", ""},
    {xmlmsg::ExpectedGtDoctype, "", ""},
    {xmlmsg::ExpectedGtGot, "d", "d"},
    {xmlmsg::ExpectedTagEnd, "dd", "dd"},
    {xmlmsg::ExpectedEntityName, "", ""},
    {xmlmsg::ElementDeclared, "s", "s"},
    {xmlmsg::ElementNotDeclared, "s", "s"},
    {xmlmsg::ContentMismatch, "d", "d"},
    {xmlmsg::CloseTagMismatch, "ss", "ss"},
    {xmlmsg::BadContentToken, "d", "d"},
    {xmlmsg::CharRefSyntax, "", ""},
    {xmlmsg::UnterminatedString, "", ""},
    {xmlmsg::ExpectedPIEnd, "", ""},
    {xmlmsg::ExpectedStringOrSystem, "", ""},
    {xmlmsg::SystemOrPublic, "", ""},
    {xmlmsg::ExpectedElementName, "", ""},
    {xmlmsg::EntityNotFound, "s", "s"},
    {xmlmsg::IdUsed, "ss", "ss"},
    {xmlmsg::AttributeValueMismatch, "s", "s"},
    {xmlmsg::IdNotFound, "", ""},
    {xmlmsg::IllegalModelToken, "dd", "dd"},
    {xmlmsg::UnknownElementInContent, "ss", "ss"},
    {xmlmsg::InvalidElementInContent, "s", "sd"},
    {xmlmsg::UnknownElementDeclToken, "dd", "dd"},
    {xmlmsg::NotationNotDeclared, "s", "s"},
    {xmlmsg::UnknownAttlistToken, "d", "d"},
    {xmlmsg::ExpectedDefault, "s", "s"},
    {xmlmsg::IllegalAttributeName, "s", "s"},
    {xmlmsg::ExpectedNameOrParen, "", ""},
    {xmlmsg::ExpectedParen, "", ""},
    {xmlmsg::ExpectedBracket, "", ""},
    {xmlmsg::ModelTooLarge, "", ""},
    {xmlmsg::LimitReached, "s", "s"},
};

// %S reads what %s reads in the parser's own formatter.
std::string asXmlText(std::string text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && text[i + 1] == '%')
            ++i;
        else if (text[i] == '%') {
            size_t j = i + 1;
            while (j < text.size() &&
                   (isdigit(static_cast<unsigned char>(text[j])) || text[j] == '$'))
                ++j;
            if (j < text.size() && text[j] == 'S') text[j] = 's';
        }
    }
    return text;
}

TEST_F(MessageFormatTest, EveryParserMessageReadsWhatItsCallersPass) {
    for (const XmlCallT& c : c_xmlCalls) {
        const std::string where = "xmllib " + std::to_string(c.m_message.code);
        EXPECT_EQ(problems(asXmlText(MessageText(c.m_message.record)), c.m_recordKinds), "")
            << where << ": " << c.m_message.record;
        EXPECT_EQ(problems(c.m_message.plain, c.m_plainKinds), "")
            << where << ": " << c.m_message.plain;
    }
}

// The check itself finds what it is there for.
TEST_F(MessageFormatTest, TheCheckFindsEachFault) {
    EXPECT_NE(problems("Access denied (%2$s)", "Ss").find("argument 1 is not read"),
              std::string::npos);
    EXPECT_NE(problems("Access denied (%2$s)", "s").find("reads argument 2 of 1"),
              std::string::npos);
    EXPECT_NE(problems("Cannot open %1$s", "S").find("passed as 'S'"), std::string::npos);
    EXPECT_EQ(problems("Cannot open %1$s", "S", true), "");
    EXPECT_NE(problems("%1$lu bytes", "d").find("passed as 'd'"), std::string::npos);
    EXPECT_EQ(problems("%% done, %1$S and %2$d%%", "Sd"), "");
    EXPECT_EQ(problems("%02d:%02d", "dd"), "");
}

}  // namespace
