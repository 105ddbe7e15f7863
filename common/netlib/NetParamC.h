// NetParamC: the transfer parameters the upload engine fills in and hands to
// every directory, connection and TLS stream it opens (which keep a pointer
// and do not own it).
#pragma once

#include <memory>
#include <string>

#include "common/cmnlib/ListC.h"
#include "common/netlib/AuthoriserC.h"
#include "common/netlib/ByteRangesI.h"

class CredentialC;
class URLC;

class NetParamC {
public:
    // User agent: the product-name version record up to its first line feed.
    NetParamC();
    // The list deletes only authorisers added as ITEM_DELETABLE.
    ~NetParamC();
    NetParamC(const NetParamC&) = delete;
    NetParamC& operator=(const NetParamC&) = delete;

    // Replace the value with an owned copy (null: empty) and return the copy.
    const char* UserAgent(const char* value);
    const char* Platform(const char* value);
    const char* UserAgent() const { return user_agent.c_str(); }
    const char* Platform() const { return platform.c_str(); }

    // The first authoriser of auth_list that supports type; false when none.
    BooleanT FindAuthoriser(CredTypeT type, AuthoriserC** found);
    // The next one after `after` (null: from the first) that supports type.
    BooleanT FindAuthoriser(CredTypeT type, AuthoriserC** found, AuthoriserC* after);
    // Appends an authoriser; deletable ones are deleted with the parameters.
    void AddAuthoriser(AuthoriserC* auth, ListItemFlagT flag);

    std::string user_agent;
    std::string platform;
    ListC auth_list;  // of AuthoriserC*
    BooleanT text_mode;
    BooleanT no_cache;
    BooleanT offline;
    const char* accept_types;   // not owned
    ByteRangesI* byte_ranges;   // not owned
    const char* depth;          // not owned
    const char* destination;    // not owned
    const char* overwrite;      // not owned
    // The transfer fetches a revocation list: its redirections keep the
    // scheme (plain http), and a TLS connection it would make fetches no
    // lists of its own.
    BooleanT revocation_list;
    // For the revocation lists of a connection tunnelled through an HTTP
    // proxy: that proxy (null: the one chosen for the list's URL) and the
    // login its tunnel sent (null: none).
    std::unique_ptr<URLC> list_proxy;
    std::unique_ptr<CredentialC> list_proxy_creds;

private:
    ListC deletable;  // the authorisers this object deletes
};
