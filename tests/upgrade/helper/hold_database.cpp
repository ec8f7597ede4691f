// Another program of the suite, as the upgrade tests need one, in a process of
// its own:
//   hold_database FILE hold    opens the catalogue as the programs do, reads
//                              it, says "ready" and keeps it open until its
//                              standard input closes;
//   hold_database FILE write   tries to add a CDs row, waiting briefly for the
//                              lock, and says "written" or "refused: why".
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/ado/textrules.h"

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || ado::installTextRules(db) != SQLITE_OK
        || sqlite3_exec(db, "PRAGMA journal_mode=WAL; SELECT count(*) FROM sqlite_master;", nullptr, nullptr,
                        nullptr)
               != SQLITE_OK) {
        std::printf("failed: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    if (std::strcmp(argv[2], "hold") == 0) {
        std::printf("ready\n");
        std::fflush(stdout);
        char c;
        while (read(0, &c, 1) > 0) {
        }
        sqlite3_close(db);
        return 0;
    }
    sqlite3_busy_timeout(db, 300);
    char *message = nullptr;
    if (sqlite3_exec(db, "INSERT INTO CDs (CDLabel, CDDescription) VALUES ('INTRUDER', 'written meanwhile')",
                     nullptr, nullptr, &message)
        == SQLITE_OK) {
        std::printf("written\n");
    } else {
        std::printf("refused: %s\n", message ? message : "?");
    }
    sqlite3_free(message);
    sqlite3_close(db);
    return 0;
}
