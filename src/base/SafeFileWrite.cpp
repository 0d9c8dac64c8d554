#include "SafeFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace SafeFileWrite {

namespace {
QString failure(const QString &what, const QString &path, const QString &reason)
{
    QString text = what.arg(QDir::toNativeSeparators(path));
    if (!reason.isEmpty()) text += QStringLiteral(" (%1)").arg(reason);
    return text;
}

QString notSaved(const QString &path, const QString &reason)
{
    return failure(QStringLiteral("파일을 저장할 수 없습니다: %1"), path, reason);
}

QString notAppended(const QString &path, const QString &reason)
{
    return failure(QStringLiteral("파일에 기록할 수 없습니다: %1"), path, reason);
}
} // namespace

QString replaceWhole(const QString &path, QByteArrayView bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return notSaved(path, file.errorString());
    // QSaveFile buffers small writes: a full disk shows only at the flush, and a
    // commit after a failed flush would still rename the short temporary file over
    // the old one. So each step is checked and the commit comes only after all.
    const bool written = file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush();
    if (!written) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return notSaved(path, reason);
    }
    if (!file.commit()) return notSaved(path, file.errorString());
    return {};
}

QString appendWhole(const QString &path, QByteArrayView bytes)
{
    const bool existed = QFileInfo::exists(path);
    QFile file(path);
    // Unbuffered, so nothing of a failed block lingers to be written by the close
    // after the file has been cut back.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return notAppended(path, file.errorString());
    const qint64 oldEnd = file.size();
    if (file.write(bytes.data(), bytes.size()) == bytes.size()) return {};
    const QString reason = file.errorString();
    // A half block would read as a whole one: cut back to where the file ended.
    if (existed) {
        file.resize(oldEnd);
        file.close();
    } else {
        file.close();
        QFile::remove(path);
    }
    return notAppended(path, reason);
}

} // namespace SafeFileWrite
