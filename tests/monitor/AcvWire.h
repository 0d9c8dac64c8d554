#pragma once
// Conference-view envelopes as the bridge sends them, behind the key "KV" and the
// sequence number 7: CP949 text, names and notes in the wide-text hex form. Written
// by the wire's own encoders; details and state take their codes as raw field text,
// so a test can send codes the bridge never would.
#include "wire/Commands.h"
#include "wire/ConfViewEncoders.h"
#include "wire/ParticipantListPage.h"
#include "wire/WideText.h"

#include <QByteArrayList>
#include <QList>
#include <vector>

namespace AcvWire {

inline QByteArray wide(const QByteArray &utf8)
{
    return WideText::encode(QString::fromUtf8(utf8));
}

inline QByteArray envelope(const MessageBody &m)
{
    return "KV~7~" + m.body();
}

struct Entry
{
    QByteArray id;
    QByteArray name; // UTF-8
};

// A participant list page; count, when given, is sent instead of the real number of entries.
inline QByteArray list(const QByteArray &page, const QList<Entry> &entries,
                       const QByteArray &count = QByteArray())
{
    QByteArrayList names;
    std::vector<Wire::ListedParty> listed;
    for (const Entry &e : entries)
        names << wide(e.name);
    for (qsizetype i = 0; i < entries.size(); ++i)
        listed.push_back({entries[i].id, names[i]});
    return "KV~7~" + Wire::participantListPage(
                         page, "0", count.isNull() ? QByteArray::number(entries.size()) : count, listed);
}

inline QByteArray add(const QByteArray &id, const QByteArray &name)
{
    return envelope(Wire::participantAdded(QString::fromUtf8(id), QString::fromUtf8(name)));
}

inline QByteArray del(const QByteArray &id)
{
    return envelope(Wire::participantRemoved(QString::fromUtf8(id)));
}

// Details form: role code in field 15, PIN in field 10.
inline QByteArray details(const QByteArray &id, const QByteArray &name, const QByteArray &phone = "",
                          const QByteArray &role = "0", const QByteArray &pin = "")
{
    return QByteArrayList{"KV",       "7",         Wire::Command::ParticipantAttributes,
                          id,         "1",         "1",
                          wide(name), wide(phone), "OP0",
                          wide(""),   pin,         "",
                          "",         "",          "",
                          role,       "0"}
        .join('~');
}

// State form: location in field 5, line state in field 6.
inline QByteArray state(const QByteArray &id, const QByteArray &location, const QByteArray &connectState)
{
    return QByteArrayList{"KV",         "7", Wire::Command::ParticipantAttributes,
                          id,           "2", location,
                          connectState, "0", "0",
                          "",           "",  "",
                          "0",          "D1"}
        .join('~');
}

// Raw pairs ("id~1~id~0"), malformed ones included.
inline QByteArray talkers(const QByteArray &pairs)
{
    const QByteArray message = envelope(Wire::talkers({}));
    return pairs.isEmpty() ? message : message + "~" + pairs;
}

inline QByteArray dtmf(const QByteArray &id, const QByteArray &digits)
{
    return envelope(Wire::participantDigits(QString::fromUtf8(id), QString::fromUtf8(digits)));
}

inline QByteArray vet(const QByteArray &id)
{
    return envelope(Wire::participantVetAlert(QString::fromUtf8(id)));
}

// Conference attributes, form 1: name in field 4, size in field 12 (raw, so a test
// can send one that is no number).
inline QByteArray conference(const QByteArray &size)
{
    return "KV~7~" + QByteArray(Wire::Command::ConferenceAttributes) + "~1~" + wide("정기총회") +
           "~a~b~c~d~e~f~g~" + size;
}

} // namespace AcvWire
