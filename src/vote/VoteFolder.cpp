/*
 * Turns a typed title into the path of a .vote file and judges which names may be joined to the
 * folder. titleRefusal and fileFor both work on the trimmed title, so a title is to pass the first
 * before the second builds its path. isPlainName does the same duty for names picked for loading.
 */
#include "VoteFolder.h"

#include "base/ConsoleFolders.h"
#include "base/TextUtil.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace VoteFolder {


QString choose(const QString &preferred)
{
    return ConsoleFolders::writableOr(preferred);
}

QString path()
{
    return ConsoleFolders::files();
}

QStringList list(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.vote")}, QDir::Files | QDir::NoDotAndDotDot,
                                  QDir::Unsorted);
}

bool isPlainName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127)
            return false;
    return true;
}

QString titleRefusal(const QString &title)
{
    const QString t = TextUtil::trimmed(title);
    if (t.isEmpty()) return QStringLiteral("투표제목을 입력하세요!!");
    bool control = false;
    for (QChar c : t)
        control |= c.unicode() < 32 || c.unicode() == 127;
    // Two dots count anywhere, so "a..b" is refused while "a.b" passes.
    if (control || t.contains(QLatin1Char('/')) || t.contains(QLatin1Char('\\')) ||
        t.contains(QLatin1String("..")) || t.startsWith(QLatin1Char('.')))
        return QStringLiteral("투표제목에는 / \\ .. 과 제어문자를 쓸 수 없고, 점(.)으로 시작할 수 없습니다.");
    return {};
}

QString fileFor(const QString &folder, const QString &title)
{
    QString f = folder;
    // Either separator at the end is accepted as it stands: "votes" and "votes/" both lead to
    // "votes/x.vote".
    if (!f.endsWith(QLatin1Char('/')) && !f.endsWith(QLatin1Char('\\'))) f.append(QLatin1Char('/'));
    return f + TextUtil::trimmed(title) + QStringLiteral(".vote");
}

} // namespace VoteFolder
