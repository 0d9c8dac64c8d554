/*
 * Turns repeated close requests into one closeRequested(), held back until a running drain ends.
 */
#include "Lifecycle.h"

void Lifecycle::requestClose()
{
    if (m_posted) return;
    m_posted = true;
    markClosing();
    if (m_busy && m_busy()) return; // drainEnded() emits it
    QMetaObject::invokeMethod(this, &Lifecycle::emitClose, Qt::QueuedConnection);
}

void Lifecycle::markClosing()
{
    if (m_closing) return;
    m_closing = true;
    emit closingStarted();
}

void Lifecycle::drainEnded()
{
    if (m_posted) emitClose();
}

void Lifecycle::emitClose()
{
    // A queued call and drainEnded() can both arrive for one request.
    if (m_emitted) return;
    m_emitted = true;
    emit closeRequested();
}
