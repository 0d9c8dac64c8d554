#pragma once
// The questions core commands ask through a window's dialog (a participant's details,
// a vote's setup) and the viewer results open in. The core owns the commands; the
// widgets' root plugs its dialogs in here once the window exists and unplugs them
// when it goes. With nothing plugged in the question is declined and the command does
// nothing, as when the operator cancels.
#include "entry/PartyForm.h"
#include "vote/FileViewer.h"
#include "vote/VoteSetupPrompt.h"

class PartyFormSlot : public PartyFormAsker
{
public:
    void plug(PartyFormAsker *asker) { m_asker = asker; }
    bool askForm(PartyForm &form) override { return m_asker && m_asker->askForm(form); }

private:
    PartyFormAsker *m_asker = nullptr;
};

class VoteSetupSlot : public VoteSetupPrompt
{
public:
    void plug(VoteSetupPrompt *prompt) { m_prompt = prompt; }
    std::optional<VoteForm> exec() override { return m_prompt ? m_prompt->exec() : std::nullopt; }

private:
    VoteSetupPrompt *m_prompt = nullptr;
};

class FileViewerSlot : public FileViewer
{
public:
    void plug(FileViewer *viewer) { m_viewer = viewer; }
    bool open(const QString &path) override { return m_viewer && m_viewer->open(path); }

private:
    FileViewer *m_viewer = nullptr;
};
