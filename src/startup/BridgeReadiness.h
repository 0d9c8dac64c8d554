#pragma once
// Whether the bridge can take the operator's commands now. While the link is down,
// or the participant list of a fresh conference view is still arriving, the table
// may be empty or partial: a command that acted on it would act on the wrong people
// (an end with "no participants" hangs up everyone), and one that only changed the
// console's own state would show something the bridge never heard of. Such commands
// are refused with a box that says why, and nothing is sent or changed.
#include "startup/RequestPath.h"

#include <QString>
#include <functional>

class Dialogs;

class BridgeReadiness
{
public:
    // Asked each time: the link itself knows whether it is up.
    void setLinkProbe(std::function<bool()> linkUp) { m_linkUp = std::move(linkUp); }
    // Asked each time: whether a channel's login was answered with its key. A request
    // without its channel's key is ignored by the bridge, so it must not go.
    void setKeyProbe(std::function<bool(int slot)> hasKey) { m_hasKey = std::move(hasKey); }
    // Off in the settings: a lost link stays lost, and the box must not promise otherwise.
    void setReconnects(bool on) { m_reconnects = on; }
    // The link went down or was closed: the table is no longer the bridge's until a
    // fresh list is whole.
    void linkLost()
    {
        m_relinking = true;
        m_listComplete = false;
    }
    // A conference view was subscribed: its list starts to arrive.
    void listArriving() { m_listComplete = false; }
    void listArrived()
    {
        m_listComplete = true;
        m_relinking = false;
    }

    bool linkUp() const { return m_linkUp && m_linkUp(); }
    bool hasKey(int slot) const { return !m_hasKey || m_hasKey(slot); }
    bool ready(int slot = Slot::Control) const { return refusal(slot).isEmpty(); }

    // Why a command on this channel cannot go now ("" when it can).
    QString refusal(int slot = Slot::Control) const;

private:
    std::function<bool()> m_linkUp;
    std::function<bool(int)> m_hasKey;
    bool m_reconnects = true;
    bool m_relinking = false;
    bool m_listComplete = true; // no list is awaited until a conference view is subscribed
};

// The commands' first step: true (and the error box shown) when the bridge cannot
// take a command on this channel now. Without readiness (a command used on its own)
// it always can.
bool refusedWhileUnready(const BridgeReadiness *readiness, Dialogs &dialogs, int slot = Slot::Control);
