#pragma once

#include <QString>

// One folder or file of the last cloud-drive listing the file dialog received.
struct CloudEntry
{
    QString id;
    QString name;
    QString url; // files only
    QString cloudPath; // "wpan/<user>/<folder>/"
    QString size; // files only, bytes as text
    QString modified; // "yyyy/MM/dd hh:mm:ss", empty when unreadable
    bool isFile = false;
};
