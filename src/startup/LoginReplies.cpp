/*
 * Ignores an accepted login and ends the console on a refused one.
 */
#include "LoginReplies.h"

#include "startup/Dialogs.h"
#include "startup/Lifecycle.h"
#include "startup/Router.h"
#include "wire/Commands.h"

void LoginReplies::registerWith(Router &router)
{
    // Registered though it does nothing, so the router does not log accepted logins as unhandled.
    router.registerFamily(Wire::Family::Login, [](QByteArrayView, const FieldList &) {});
    router.registerFamily(Wire::Family::LoginRefused,
                          [this](QByteArrayView, const FieldList &) { refused(); });
}

void LoginReplies::refused()
{
    if (!m_lifecycle.closing())
        m_dialogs.error(QStringLiteral("해당 회의는 진행 할 수 없습니다. 관리자에게 문의 바랍니다."));
    m_lifecycle.requestClose();
}
