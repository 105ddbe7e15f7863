#include "uploader/upllib/UplMessages.h"

#include <cstdarg>

#include "loglib/log_LogManagerC.h"

namespace uplmsg {

const char c_textStars[] = "\001\001i\001************************************************************";
const char c_textUploadStarted[] = "\001\001i\001Uploading started";
const char c_textUploadFinished[] = "\001\001i\001Uploading finished";
const char c_textUploadDirectory[] = "\001\001i\001Upload directory is '%1$s'";
const char c_textWillUpload[] = "\001\001i\001Will attempt to upload file(s) '%1$s'";
const char c_textUploadingFile[] = "\001\001i\001Uploading file '%1$s' to '%2$S'";
const char c_textUploadUser[] = "\001\001i\001Upload username is '%1$s'";
const char c_textUploadProxy[] = "\001\001i\001Upload proxy is '%1$s'";
const char c_textFileRemoved[] = "\001\001i\001File '%1$s' removed from upload directory";
const char c_textUploadRule[] = "\001\001i\001Upload rule is '%1$s'";
const char c_textConnecting[] = "\001\001i\001Connecting to upload location '%1$s'";
const char c_textSuccessful[] = "\001\001i\001Upload successful";
const char c_textProtocolUnsupported[] = "\001\001e\001ERROR: Protocol unsupported";
const char c_textConnectionFailed[] = "\001\001e\001ERROR: Connection failed";
const char c_textRemoteDirectoryInvalid[] = "\001\001e\001ERROR: Remote directory is invalid";
const char c_textLocalPutFailed[] = "\001\001e\001ERROR: Local PUT failed";
const char c_textOptionNotSet[] = "\001\001e\001ERROR: Option cannot be set";
const char c_textForcedTermination[] = "\001\001e\001ERROR: Forced termination";
const char c_textNoServers[] = "\001\001e\001ERROR: No upload servers are configured";
const char c_textBadRule[] = "\001\001e\001ERROR: Rule '%1$s' is invalid";
const char c_textSourceMissing[] =
    "\001\001i\001WARNING: Source directory '%1$s' is not accessible or does not exist";
const char c_textUploaderError[] = "\001\001e\001ERROR: Uploader returned error code 0x%lX";
const char c_textErrorEntry[] = "\001\001e\001Error 0x%1$lX: %2$S";
const char c_textAllServersFailed[] =
    "\001\001e\001WARNING: Brevant has failed to upload a file to all configured upload servers; "
    "aborting attempt to upload these file(s)";
const char c_textDistributionServer[] =
    "\001\001i\001Ignoring failover locations for upload on a distribution server";
const char c_textRandomDelay[] =
    "\001\001i\001Waiting %1$d seconds before beginning upload (random delay)";
const char c_textPasswordNotDecrypted[] = "\001\001e\001Failed to decrypt upload password '%s'";
const char c_textCredFileOpen[] = "\001\001e\001Failed to open upload credentials file '%s'";
const char c_textCredFileLoad[] = "\001\001i\001Load upload credentials file '%s'";
const char c_textCredPair[] =
    "\001\001i\001Try username/password %u of %u from the upload credentials file";
const char c_textCredFileEmpty[] =
    "\001\001e\001Failed to load credentials from the uploader credentials file as it is empty";
const char c_textRenameRefused[] =
    "\001\001e\001File '%1$s' is not sent: it cannot be renamed to '%2$s' without replacing a file";
const char c_textLogFileRefused[] =
    "\001\001e\001Log file '%1$s' is not sent: it is not a regular file of this user or root "
    "reached without a link";

void Log(int p_Level, ErrorT p_Code, const char* p_Text, ...) {
    va_list args;
    va_start(args, p_Text);
    log_LogManagerI& log = log_LogManagerC::Instance();
    const ErrorT set = (p_Code >> 16) & 0xFFF;
    (void)log.LogVA(p_Level, 0, static_cast<SxlLogMsgCatSetNum>(set),
                    static_cast<SxlLogMsgCatMsgNum>(p_Code & 0xFFFF), p_Text, args);
    va_end(args);
}

}  // namespace uplmsg
