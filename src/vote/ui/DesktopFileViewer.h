#pragma once
// Opens a file in the desktop's viewer for its kind; returns at once.
#include "vote/FileViewer.h"

class DesktopFileViewer : public FileViewer
{
public:
    bool open(const QString &path) override;
};
