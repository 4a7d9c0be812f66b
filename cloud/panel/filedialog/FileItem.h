#pragma once

#include <QIcon>
#include <QString>

// One entry of a listing as the file dialog builds it and its views show it.
struct FileItem
{
    QIcon icon;
    QString name;
    QString displayName;
    QString passId;
    QString path;     // a file's folder relative to the place root; a folder's own path
    QString size;     // bytes as decimal text
    QString modified;
    QString netId;    // cloud id; empty for local entries
    bool isFile = false;
};
