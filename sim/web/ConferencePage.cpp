/*
 * Builds the conference list page in two steps: conferences copies what the page needs out of the
 * bridge into plain values, and html turns those into a complete document without going back to
 * the bridge. The link in each row comes from consoleLink.
 */
#include "web/ConferencePage.h"

#include "directory/Directory.h"
#include "model/Bridge.h"
#include "web/ConsoleLink.h"

namespace sim::ConferencePage {

QList<PageConference> conferences(const Bridge &bridge, const Conference *demo)
{
    QList<PageConference> out;
    for (const Conference *conf : bridge.conferences()) {
        PageConference p;
        p.name = conf->name();
        p.key = conf->key();
        p.passcode = conf->passcode();
        // The demo is recognised by its address, so with a null demo each conference uses its own
        // id. An id that does not read as a whole number gives 0.
        p.directoryNumber = conf == demo ? Directory::kDemoNumber : conf->id().toLongLong();
        p.running = conf->active;
        p.participants = conf->count();
        out.append(p);
    }
    return out;
}

QByteArray html(const QList<PageConference> &conferences)
{
    QString rows;
    for (const PageConference &c : conferences) {
        // The values go in without HTML escaping, because consoleLink encodes them itself; the
        // finished link is escaped as a whole below, for its ampersands.
        const QString link = consoleLink(c.key, c.passcode, QString::number(c.directoryNumber));
        // All five values go into one arg call. Chained calls would take a %2 inside a conference
        // name, or the percent codes of the link, for placeholders.
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td><a href=\"%5\">콘솔 "
                               "열기</a></td></tr>\n")
                    .arg(c.name.toHtmlEscaped(), c.key.toHtmlEscaped(),
                         c.running ? QStringLiteral("진행 중") : QStringLiteral("대기"),
                         QString::number(c.participants), link.toHtmlEscaped());
    }
    // The rows are put in by a single replacement, so percent signs inside them stay as they are.
    // Without conferences the table keeps just its heading row.
    const QString page =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"ko\">\n<head>\n<meta charset=\"utf-8\">\n<title>회의 "
            "목록</title>\n"
            "<style>body{font-family:sans-serif;margin:2em}table{border-collapse:collapse}"
            "td,th{border:1px solid #999;padding:.4em .8em;text-align:left}</style>\n</head>\n<body>\n"
            "<h1>회의 목록</h1>\n<p>회의를 골라 운영자 콘솔을 여십시오. 콘솔은 설정 파일의 브리지에 "
            "접속합니다.</p>\n"
            "<table>\n<tr><th>회의명</th><th>회의 "
            "키</th><th>상태</th><th>참석자</th><th></th></tr>\n%1</table>\n"
            "</body>\n</html>\n")
            .arg(rows);
    return page.toUtf8();
}

} // namespace sim::ConferencePage
