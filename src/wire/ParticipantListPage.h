#pragma once
// The one writer of a participant-list page as the bridge sends it (without the
// channel key and sequence number in front): the command, the page number, the
// page count, the entry count, then each participant's id and name. Names travel in
// the wide-text form and are passed already in it, so a caller that sends the same
// roster many times encodes each name once.
#include <QByteArray>
#include <QByteArrayView>
#include <span>

namespace Wire {

struct ListedParty
{
    QByteArrayView id;
    QByteArrayView wideName; // WideText::encode of the name
};

// The header fields as given, even when they are not numbers (a malformed page is
// what some callers want); a separator inside a plain field is sent as a blank.
QByteArray participantListPage(QByteArrayView page, QByteArrayView pageCount, QByteArrayView count,
                               std::span<const ListedParty> entries);
// Page page of pageCount, counting the entries it carries.
QByteArray participantListPage(qsizetype page, qsizetype pageCount, std::span<const ListedParty> entries);

} // namespace Wire
