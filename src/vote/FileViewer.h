#pragma once
// Shows a written file in the desktop's viewer for its kind, without waiting for
// the viewer. False when no viewer could be started.
#include <QString>

class FileViewer
{
public:
    virtual ~FileViewer() = default;
    virtual bool open(const QString &path) = 0;
};
