#pragma once
// A tiny tmpfs mounted over a folder: a disk that really fills (a small write
// succeeds into a buffer and only the flush fails), or, remounted read-only, a
// folder that even root cannot write. Mounting needs root (as on CI); elsewhere
// the caller skips with skipReason().
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/mount.h>
#include <unistd.h>

class SmallDisk
{
public:
    // Over a fresh temporary folder.
    explicit SmallDisk(const QByteArray &options = "size=64k") : m_dir(std::in_place)
    {
        if (!m_dir->isValid()) {
            m_skip = "no temporary folder";
            return;
        }
        mountAt(m_dir->path(), options);
    }
    // Over a folder the code under test picks by itself (created if missing).
    SmallDisk(const QString &folder, const QByteArray &options) { mountAt(folder, options); }
    ~SmallDisk()
    {
        if (m_mounted) ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    const char *skipReason() const { return m_skip.constData(); }
    QString path() const { return m_path; }
    QString filePath(const QString &name) const { return QDir(m_path).filePath(name); }

    // Takes every free byte with one filler file; true when the disk is then full.
    bool fill()
    {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        // The last page may take less than a block.
        while (filler.write("f", 1) == 1) {
        }
        return true;
    }
    // Leaves about this many bytes free again.
    bool freeUp(qint64 bytes)
    {
        QFile filler(filePath(QStringLiteral("filler")));
        return filler.resize(std::max<qint64>(0, filler.size() - bytes));
    }
    bool makeReadOnly()
    {
        return ::mount(nullptr, QFile::encodeName(m_path).constData(), nullptr, MS_REMOUNT | MS_RDONLY,
                       nullptr) == 0;
    }

private:
    void mountAt(const QString &folder, const QByteArray &options)
    {
        m_path = folder;
        if (::geteuid() != 0) {
            m_skip = "mounting a small tmpfs needs root";
            return;
        }
        if (!QDir().mkpath(folder)) {
            m_skip = "cannot create the folder to mount on";
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0) {
            m_skip = QByteArray("cannot mount a small tmpfs: ") + std::strerror(errno);
            return;
        }
        m_mounted = true;
    }

    std::optional<QTemporaryDir> m_dir; // removed after the unmount
    QString m_path;
    QByteArray m_skip;
    bool m_mounted = false;
};
