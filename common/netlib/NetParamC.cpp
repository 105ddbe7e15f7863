#include "common/netlib/NetParamC.h"

#include "common/cmnlib/VersionC.h"
#include "common/netlib/CredentialC.h"
#include "common/netlib/URLC.h"

NetParamC::NetParamC()
    : platform("Linux"),
      text_mode(false),
      no_cache(true),
      offline(false),
      accept_types("*/*"),
      byte_ranges(nullptr),
      depth(nullptr),
      destination(nullptr),
      overwrite(nullptr),
      revocation_list(false) {
    char* name = VersionC::VersionInfo(PRODUCT_NAME);
    if (name != nullptr) {
        user_agent = name;
        delete[] name;
    }
    const size_t lf = user_agent.find('\n');
    if (lf != std::string::npos) user_agent.erase(lf);
}

// ListC would release deletable items as raw memory; authorisers are
// polymorphic, so they are deleted here through their destructor.
NetParamC::~NetParamC() {
    while (!deletable.IsEmpty()) delete static_cast<AuthoriserC*>(deletable.Pop());
}

const char* NetParamC::UserAgent(const char* value) {
    user_agent = value != nullptr ? value : "";
    return user_agent.c_str();
}

const char* NetParamC::Platform(const char* value) {
    platform = value != nullptr ? value : "";
    return platform.c_str();
}

void NetParamC::AddAuthoriser(AuthoriserC* auth, ListItemFlagT flag) {
    if (auth == nullptr) return;
    auth_list.Add(auth, nullptr, ITEM_NON_DELETABLE);
    if (flag == ITEM_DELETABLE) deletable.Add(auth, nullptr, ITEM_NON_DELETABLE);
}

BooleanT NetParamC::FindAuthoriser(CredTypeT type, AuthoriserC** found) {
    return FindAuthoriser(type, found, nullptr);
}

BooleanT NetParamC::FindAuthoriser(CredTypeT type, AuthoriserC** found, AuthoriserC* after) {
    auth_list.ResetIterator();
    bool passed = after == nullptr;
    while (void* item = auth_list()) {
        AuthoriserC* auth = static_cast<AuthoriserC*>(item);
        if (!passed) {
            passed = auth == after;
            continue;
        }
        if (auth->SupportCredType(type)) {
            if (found != nullptr) *found = auth;
            return true;
        }
    }
    return false;
}
