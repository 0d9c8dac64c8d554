/*
 * Derives the names a report is saved under and writes its bytes to disk. The free-name search and
 * the replace question both get the JSON's path from jsonPathFor, so they check the same pair of
 * files. Both write functions end in writeWhole, which turns a failure into an exception.
 */
#include "ReportFiles.h"

#include "base/ConsoleError.h"
#include "base/SafeFileWrite.h"
#include "report/ReportJson.h"
#include "startup/Dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace ReportFiles {

namespace {
QString safeName(const QString &confName)
{
    QString name = confName.trimmed();
    // "A/B: 1" becomes "A_B_ 1"; control characters turn into underscores too.
    for (QChar &c : name)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = QLatin1Char('_');
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) name.prepend(QStringLiteral("회의"));
    return name;
}
} // namespace

QString defaultFileName(const QString &confName, const QDate &date)
{
    return QStringLiteral("회의보고서_%1_%2.pdf")
        .arg(safeName(confName), date.toString(QStringLiteral("yyyyMMdd")));
}

QString jsonPathFor(const QString &pdfPath)
{
    const QFileInfo info(pdfPath);
    // Only a pdf suffix, in either case, is cut off: "a.PDF" gives "a.json", while "a.txt" gives
    // "a.txt.json".
    const QString base = info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0
                             ? pdfPath.left(pdfPath.size() - 4)
                             : pdfPath;
    return base + QStringLiteral(".json");
}

QString freshPathIn(const QString &folder, const QString &confName, const QDate &date)
{
    const QDir dir(folder);
    const QString first = defaultFileName(confName, date);
    QString path = dir.filePath(first);
    // The JSON is written beside the PDF: a name whose JSON is taken is taken too.
    auto taken = [](const QString &pdf) { return QFileInfo::exists(pdf) || QFileInfo::exists(jsonPathFor(pdf)); };
    // Each try starts from the unnumbered name less its ".pdf", so the numbers do not pile up:
    // "_2" is followed by "_3", not "_2_3".
    for (int n = 2; taken(path) && n < 1000; ++n)
        path = dir.filePath(first.left(first.size() - 4) + QStringLiteral("_%1.pdf").arg(n));
    return path;
}

bool mayReplace(const QString &pdfPath, Dialogs &dialogs)
{
    QStringList there;
    for (const QString &path : {pdfPath, jsonPathFor(pdfPath)})
        if (QFileInfo::exists(path)) there << QDir::toNativeSeparators(path);
    if (there.isEmpty()) return true;
    return dialogs.ask(QStringLiteral("이미 있는 파일을 바꾸시겠습니까?\r\r") + there.join(QLatin1Char('\r')),
                       Dialogs::Default::No);
}

void writeWhole(const QString &path, const QByteArray &bytes)
{
    // replaceWhole reports failure as text; an empty string means the bytes were written.
    const QString failed = SafeFileWrite::replaceWhole(path, bytes);
    if (!failed.isEmpty()) throw ConsoleError::inOut(failed);
}

void writeJson(const QString &path, const MeetingSnapshot &s)
{
    writeWhole(path, ReportJson::encode(s));
}

} // namespace ReportFiles
