#pragma once
// The four launch arguments: conference key, passcode and directory number
// (scrambled) and the role letter.
#include <QString>
#include <QStringList>
#include <optional>

struct LaunchParams
{
    QString confKey;  // decoded, not trimmed
    QString passcode; // decoded, trimmed, exactly 4 characters ("0"-padded on the left)
    int directoryNumber = 0;
    QString role;     // "A" is the host view; anything else the participant view

    bool isHost() const { return role == QLatin1String("A"); }

    static QString normalisePasscode(const QString &decoded);

    // Fixed values standing in for the arguments in diagnostic builds.
    static LaunchParams diagnosticDefaults();

    enum class Status { Ok, WrongArgumentCount, ConversionFailed };
    struct Result;

    // args are the arguments after the program name: the four, or the one link
    // that carries them (LaunchLink.h); a link that cannot be read counts as a
    // wrong number of arguments. A conversion failure keeps what was decoded before
    // it; the role letter is taken in any case, so the window never shows a
    // participant the host's controls.
    static Result read(const QStringList &args, bool diagnostic);
};

struct LaunchParams::Result
{
    Status status = Status::Ok;
    LaunchParams params;
    QString error; // the conversion error's message
};
