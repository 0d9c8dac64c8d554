#include "VoteFolder.h"

#include "codec/TextUtil.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace VoteFolder {

namespace {
QString withSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder.append(QLatin1Char('/'));
    return folder;
}

// Tried by creating a file: permissions alone do not tell (a read-only mount, an
// administrator's account).
bool canCreateFileIn(const QString &folder)
{
    if (folder.isEmpty() || !QDir(folder).exists()) return false;
    QTemporaryFile probe(withSeparator(folder) + QStringLiteral("probe-XXXXXX.tmp"));
    return probe.open();
}
} // namespace

QString choose(const QString &preferred)
{
    if (canCreateFileIn(preferred)) return withSeparator(preferred);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return withSeparator(data);
}

QString path()
{
    static const QString chosen = choose(TextUtil::ExeFolder());
    return chosen;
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
    if (control || t.contains(QLatin1Char('/')) || t.contains(QLatin1Char('\\')) ||
        t.contains(QLatin1String("..")) || t.startsWith(QLatin1Char('.')))
        return QStringLiteral("투표제목에는 / \\ .. 과 제어문자를 쓸 수 없고, 점(.)으로 시작할 수 없습니다.");
    return {};
}

QString fileFor(const QString &folder, const QString &title)
{
    return withSeparator(folder) + TextUtil::trimmed(title) + QStringLiteral(".vote");
}

} // namespace VoteFolder
