#pragma once
// The answers to a login: Wire::Family::Login accepts it; Wire::Family::LoginRefused refuses the conference,
// and the console cannot go on.
class Dialogs;
class Lifecycle;
class Router;

class LoginReplies
{
public:
    LoginReplies(Dialogs &dialogs, Lifecycle &lifecycle) : m_dialogs(dialogs), m_lifecycle(lifecycle) {}
    void registerWith(Router &router);

private:
    void refused();
    Dialogs &m_dialogs;
    Lifecycle &m_lifecycle;
};
