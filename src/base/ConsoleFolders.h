#pragma once
// Where the console keeps its files. Beside the executable when that folder can be
// written (a copied or developer's console); otherwise, for an installed console,
// the user's standard places.
#include <QString>

namespace ConsoleFolders {

// The preferred folder if a file can be created there, else the user's data folder
// (created); ending in a separator.
QString writableOr(const QString &preferred);

// The executable's folder if a file can be created there, else the user's data
// folder (created); always ending in a separator. Decided once per run.
QString files();

// The settings file: beside the executable when one is there, else the user's
// configuration folder ("~/.config/Orvanta/orvanta-console.ini").
QString settingsFile();

} // namespace ConsoleFolders
