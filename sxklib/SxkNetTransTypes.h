// The types of the transfer facade's interface: protocols, access kinds,
// options, transfer steps and the status callback. The values are fixed.
#pragma once

#include "common/string/api/BasicTypes.h"

enum NetProtocolT {
    NET_PROTOCOL_INVALID = 0,
    NET_PROTOCOL_LOCAL = 1,
    NET_PROTOCOL_FTP = 2,
    NET_PROTOCOL_HTTP = 3,
    NET_PROTOCOL_HTTPS = 4
};

enum NetAccessT { NET_ACCESS_DEFAULT = 0, NET_ACCESS_DIRECT = 1, NET_ACCESS_PROXY = 2 };

// A fixed underlying type: callers hand any number through it, and the
// facade refuses those outside the list.
enum NetOptionT : int {
    NET_OPTION_CONNECT_TIMEOUT = 0,
    NET_OPTION_CONNECT_DELAY_TIMEOUT = 1,
    NET_OPTION_CONNECT_RETRIES = 2,
    NET_OPTION_LISTEN_TIMEOUT = 3,
    NET_OPTION_FTP_SEND_TIMEOUT = 4,
    NET_OPTION_FTP_RECEIVE_TIMEOUT = 5,
    NET_OPTION_READ_BUFFER_SIZE = 6,
    NET_OPTION_WRITE_BUFFER_SIZE = 7,
    NET_OPTION_MAX_TRANSFER_RATE = 8,
    NET_OPTION_IGNORE_RM_FAILURES = 9,
    NET_OPTION_BANDWIDTH_POOL = 10,
    NET_OPTION_PRIORITY = 11
};

enum NetTransferStatusT {
    NET_STATUS_NONE = 0,
    NET_STATUS_CONNECTING_TO_SERVER = 1,
    NET_STATUS_CONNECTED_TO_SERVER = 2,
    NET_STATUS_USER_LOGGED_IN = 3,
    NET_STATUS_SENDING_DATA = 4,
    NET_STATUS_SENT_DATA = 5,
    NET_STATUS_RECEIVING_DATA = 6,
    NET_STATUS_RECEIVED_DATA = 7,
    NET_STATUS_RECEIVED_CONTROL_DATA = 8,
    NET_STATUS_CLOSING_CONNECTION = 9,
    NET_STATUS_CLOSED_CONNECTION = 10,
    NET_STATUS_SENDING_FILE = 11,
    NET_STATUS_SENT_FILE = 12,
    NET_STATUS_REMOVING_FILE = 13,
    NET_STATUS_REMOVED_FILE = 14,
    NET_STATUS_RETRIEVING_FILE = 15,
    NET_STATUS_RETRIEVED_FILE = 16
};

// Told of each step with the context given at installation. data is a file
// or path name (NUL-terminated) or a pointer to a 64-bit count, with size 8;
// null with size 0 for steps without data. False asks the facade to stop.
typedef BooleanT (*NetStatusFuncT)(NetTransferStatusT status, U64BitT context, void* data,
                                   U64BitT size);
