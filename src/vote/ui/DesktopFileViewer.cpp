/*
 * Hands the path to the desktop as a file URL, so a '#' stays part of the name.
 */
#include "DesktopFileViewer.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopFileViewer::open(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
