// Runs one helper in a process of its own, after seteuid to the uid given
// (-1 keeps the user), and prints its answer:
//   helper_driver user <uid>     the user name
//   helper_driver access <uid>   "<CanModifyPublic> <HaveSysAdminPrivileges>"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lkilib/helpers/lki_Helpers.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const long uid = std::strtol(argv[2], nullptr, 10);
    if (uid >= 0 && seteuid(static_cast<uid_t>(uid)) != 0) {
        return 3;
    }
    if (std::strcmp(argv[1], "user") == 0) {
        std::printf("[%s]\n", lki_GetUserName().c_str());
    } else if (std::strcmp(argv[1], "access") == 0) {
        std::printf("%d %d\n", lki_CanModifyPublic(), lki_HaveSysAdminPrivileges());
    } else {
        return 2;
    }
    return 0;
}
