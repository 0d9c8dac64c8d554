#pragma once
// What can go wrong with the directory web server, on purpose, for tests and demos.
#include <QString>

namespace sim {

struct HttpFaults
{
    int delayMs = 0;        // the answer begins this late
    int status = 0;         // 0: success; otherwise answer with this HTTP status and no directory
    qint64 truncateAt = -1; // below 0: whole bodies; otherwise only this many bytes of each
    // A cut body still announces its whole length and the connection is closed after
    // the cut, as a broken transfer looks; otherwise the cut body is a complete answer.
    bool announceFullLength = true;
    QString onlyPath;       // empty: both requests; otherwise only "getGroup.php" or "getUser.php"
};

} // namespace sim
