// Value types and constants of the interaction framework.
#pragma once

typedef int ngi_UserInteractionLevelT;
const ngi_UserInteractionLevelT UI_LEVEL_DEFAULT = 257;
const ngi_UserInteractionLevelT UI_LEVEL_SMALL = 258;
const ngi_UserInteractionLevelT UI_LEVEL_LITE = 514;
const ngi_UserInteractionLevelT UI_LEVEL_AUTO = 4098;
const ngi_UserInteractionLevelT UI_LEVEL_AUTO_CONSOLE = 4112;

// One answer; a set of allowed answers is their bitwise or.
typedef int ngi_ResponseT;
typedef int ngi_ResponseSetT;
const ngi_ResponseT RESPONSE_CANCEL = 1;
const ngi_ResponseT RESPONSE_NO = 2;
const ngi_ResponseT RESPONSE_YES = 4;
const ngi_ResponseT RESPONSE_OK = 8;
// Display flags travelling with reports and questions: show the request in
// automatic (status) mode, in quiet mode.
const ngi_ResponseSetT RESPONSE_SHOW_IN_AUTO = 64;
const ngi_ResponseSetT RESPONSE_SHOW_IN_QUIET = 128;

enum ngi_InformT { INFORM_MESSAGE = 0, INFORM_WARNING = 1, INFORM_ERROR = 2 };

enum ngi_ImageTypeT { SPLASH_IMAGE = 0, BANNER_IMAGE = 1, LOGO_IMAGE = 2 };

enum ngi_TaskT {
    TASK_NULL = 0,
    TASK_INSTALLING = 1,
    TASK_INFORMING = 2,
    TASK_WARNING = 3,
    TASK_ERROR = 4,
    TASK_QUERYING = 5,
    TASK_AUTHREQ = 6,
    TASK_SELFD = 7
};

// A help reference passed along with requests; the base code never looks
// into it.
class ngi_HelpDataI {};
