/*
 * Stands between the setup dialog and the .vote files, checking input before the disk is touched.
 * Refused forms and titles show an error box and return false; a refused file name and file
 * failures are thrown instead.
 */
#include "VoteSetup.h"

#include "base/ConsoleError.h"
#include "startup/Dialogs.h"
#include "vote/VoteFile.h"
#include "vote/VoteFolder.h"

#include <QDir>

VoteSetup::VoteSetup(Dialogs &dialogs, QString folder) : m_dialogs(dialogs), m_folder(std::move(folder)) {}

bool VoteSetup::accept(const VoteForm &form)
{
    const QString refusal = form.refusal();
    if (refusal.isEmpty()) return true;
    m_dialogs.error(refusal);
    return false;
}

bool VoteSetup::save(const VoteForm &form, const QString &title)
{
    // The title is judged before the form, so when both are wrong only the title's box appears.
    const QString refusal = VoteFolder::titleRefusal(title);
    if (!refusal.isEmpty()) {
        m_dialogs.error(refusal);
        return false;
    }
    if (!accept(form)) return false;
    VoteFile::write(VoteFolder::fileFor(m_folder, title), form);
    return true;
}

QStringList VoteSetup::files() const
{
    return VoteFolder::list(m_folder);
}

VoteForm VoteSetup::load(const QString &fileName, const VoteForm &current) const
{
    if (fileName.isEmpty()) return current;
    // Checked before joining, so "../x.vote" cannot lead out of the folder.
    if (!VoteFolder::isPlainName(fileName))
        throw ConsoleError::inOut(QStringLiteral("Cannot open file \"%1\".").arg(fileName));
    return VoteFile::read(QDir(m_folder).filePath(fileName), current);
}
