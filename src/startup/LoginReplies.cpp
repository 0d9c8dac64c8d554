#include "LoginReplies.h"

#include "startup/Dialogs.h"
#include "startup/Lifecycle.h"
#include "startup/Router.h"

void LoginReplies::registerWith(Router &router)
{
    router.registerFamily("LS", [](QByteArrayView, const FieldList &) {});
    router.registerFamily("-LS", [this](QByteArrayView, const FieldList &) { refused(); });
}

void LoginReplies::refused()
{
    if (!m_lifecycle.closing())
        m_dialogs.error(QStringLiteral("해당 회의는 진행 할 수 없습니다. 관리자에게 문의 바랍니다."));
    m_lifecycle.requestClose();
}
