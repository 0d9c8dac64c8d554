#pragma once
// What the vote setup dialog decides: whether OK may close it, whether the save
// panel writes a file, and what loading a chosen file puts in the fields. The
// dialog only shows the answers.
#include "vote/VoteForm.h"

#include <QString>
#include <QStringList>

class Dialogs;

class VoteSetup
{
public:
    VoteSetup(Dialogs &dialogs, QString folder);

    const QString &folder() const { return m_folder; }

    // OK: refused with the error box while a field holds a "~" or a control character.
    bool accept(const VoteForm &form);
    // The save panel's "저장": true when the file was written and the panel may hide.
    // Refusals are error boxes; a file that cannot be written throws ConsoleError (in/out).
    bool save(const VoteForm &form, const QString &title);
    // The chooser's list.
    QStringList files() const;
    // The form after loading the chosen file; throws ConsoleError (in/out) when it
    // cannot be read. An empty choice changes nothing.
    VoteForm load(const QString &fileName, const VoteForm &current) const;

private:
    Dialogs &m_dialogs;
    QString m_folder;
};
