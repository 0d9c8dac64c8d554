#pragma once
// A console with just what the vote tab's core needs: a recording link behind the
// request path, scripted boxes, a setup dialog that answers from a script, a
// viewer that records what it was asked to open, and a results folder of its own.
#include "support/SentRequests.h"
#include "base/Cp949.h"
#include "wire/FieldList.h"
#include "startup/LogPane.h"
#include "startup/RequestPath.h"
#include "support/FakeLink.h"
#include "support/ScriptedDialogs.h"
#include "vote/FileViewer.h"
#include "vote/VoteBoard.h"
#include "vote/VoteRun.h"
#include "vote/VoteSetupPrompt.h"

#include <QTemporaryDir>
#include <deque>

struct ScriptedPrompt : VoteSetupPrompt
{
    std::deque<std::optional<VoteForm>> forms; // next dialogs; cancelled when the script runs out
    int opened = 0;
    std::optional<VoteForm> exec() override
    {
        ++opened;
        if (forms.empty()) return std::nullopt;
        auto f = forms.front();
        forms.pop_front();
        return f;
    }
};

struct RecordingViewer : FileViewer
{
    QStringList opened;
    bool works = true;
    bool open(const QString &path) override
    {
        opened << path;
        return works;
    }
};

struct VoteConsole
{
    LogPane log{true};
    RequestPath requests{log};
    FakeLink link;
    ScriptedDialogs dialogs;
    VoteBoard board;
    ScriptedPrompt prompt;
    RecordingViewer viewer;
    VoteRun run{requests, dialogs, log, board, prompt, viewer};
    QTemporaryDir folder;
    QDateTime now{QDate(2024, 5, 17), QTime(14, 3, 22)};

    VoteConsole()
    {
        requests.setLink(&link);
        link.setKey(Slot::Control, QStringLiteral("KC"));
        run.setResultsFolder(folder.path());
        run.setClock([this] { return now; });
        run.setLocale(QLocale(QLocale::Korean, QLocale::SouthKorea));
    }

    static VoteForm form(const QString &question, const QStringList &answers)
    {
        VoteForm f;
        f.question = question;
        for (int i = 0; i < answers.size() && i < VoteForm::kSlots; ++i)
            f.answers[size_t(i)] = answers.at(i);
        return f;
    }
    void answer(const QString &script)
    {
        for (QChar c : script)
            dialogs.answers.push_back(c == 'Y');
    }
    void message(const QString &envelope) { board.onVoteMessage(FieldList(Cp949::encode(envelope))); }

    QStringList sent() const { return SentRequests::decoded(link.envelopes); }
    QStringList echoes() const { return SentRequests::echoes(log); }
    // "slot:text:count" for each row of the vote table.
    QStringList rows() const
    {
        QStringList out;
        for (const VoteRow &r : board.table().rows())
            out << QStringLiteral("%1:%2:%3").arg(r.no_seq).arg(r.ChoiceText).arg(r.ChoiceCount);
        return out;
    }
};
