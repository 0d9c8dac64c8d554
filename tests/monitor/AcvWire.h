#pragma once
// Conference-view envelopes as the bridge sends them: CP949 text, names and notes
// in the wide-text hex form.
#include "wire/WideText.h"

#include <QByteArrayList>
#include <QList>

namespace AcvWire {

inline QByteArray wide(const QByteArray &utf8)
{
    return WideText::encode(QString::fromUtf8(utf8));
}

struct Entry
{
    QByteArray id;
    QByteArray name; // UTF-8
};

// A participant list page; count, when given, is sent instead of the real number of entries.
inline QByteArray list(const QByteArray &page, const QList<Entry> &entries, const QByteArray &count = QByteArray())
{
    QByteArrayList f{"KV", "7", "ACV.PL", page, "0", count.isNull() ? QByteArray::number(entries.size()) : count};
    for (const Entry &e : entries) f << e.id << wide(e.name);
    return f.join('~');
}

inline QByteArray add(const QByteArray &id, const QByteArray &name)
{
    return "KV~7~ACV.P.ADD~" + id + "~" + wide(name);
}

inline QByteArray del(const QByteArray &id)
{
    return "KV~7~ACV.P.DEL~" + id;
}

// Details form: role code in field 15, PIN in field 10.
inline QByteArray details(const QByteArray &id, const QByteArray &name, const QByteArray &phone = "", const QByteArray &role = "0",
                          const QByteArray &pin = "")
{
    return QByteArrayList{"KV", "7", "ACV.P.A", id, "1", "1", wide(name), wide(phone), "OP0", wide(""), pin, "", "",
                          "", "", role, "0"}
        .join('~');
}

// State form: location in field 5, line state in field 6.
inline QByteArray state(const QByteArray &id, const QByteArray &location, const QByteArray &connectState)
{
    return QByteArrayList{"KV", "7", "ACV.P.A", id, "2", location, connectState, "0", "0", "", "", "", "0", "D1"}
        .join('~');
}

inline QByteArray talkers(const QByteArray &pairs)
{
    return pairs.isEmpty() ? QByteArray("KV~7~ACV.P.TALKER") : "KV~7~ACV.P.TALKER~" + pairs;
}

inline QByteArray dtmf(const QByteArray &id, const QByteArray &digits)
{
    return "KV~7~ACV.P.DTMF~" + id + "~" + digits;
}

inline QByteArray vet(const QByteArray &id)
{
    return "KV~7~ACV.P.VET.ALERT~" + id;
}

// Conference attributes, form 1: name in field 4, size in field 12.
inline QByteArray conference(const QByteArray &size)
{
    return "KV~7~ACV.A~1~" + wide("정기총회") + "~a~b~c~d~e~f~g~" + size;
}

} // namespace AcvWire
