#pragma once
// Errors carry a kind and a message; the application-wide reporter turns the kind
// into the caption of its error box.
#include <QString>
#include <stdexcept>

class ConsoleError : public std::runtime_error
{
public:
    enum class Kind {
        General,    // anything else, including the link's own errors
        Conversion, // a text that should be a number, or a non-hex group
        InOut,      // files and folders
        Range,      // a field number beyond the envelope
        Database,
    };

    ConsoleError(Kind kind, const QString &message)
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message)
    {
    }

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }

    // Caption and text of the error box for this error, the message cut to 255 characters.
    QString caption() const;
    QString boxText() const;

    static ConsoleError conversion(const QString &message) { return {Kind::Conversion, message}; }
    static ConsoleError general(const QString &message) { return {Kind::General, message}; }
    static ConsoleError inOut(const QString &message) { return {Kind::InOut, message}; }

private:
    Kind m_kind;
    QString m_message;
};
