#pragma once
// One participant-creation request, as the add dialog and the directory import send
// it: the six texts trimmed and in wide form, the host flag, three empty fields.
#include "startup/RequestPath.h"

#include <QString>

struct NewParty
{
    QString name, phone, company, note1, note2, note3;
    bool host = false;

    // Wire::Command::CreateParty for the conference with this id.
    Request request(const QString &confId) const;
};
