#pragma once

#include <QString>

// One entry of the file dialog's back history.
struct LocationRecord
{
    QString passId;
    QString path;
    QString fileName;
    QString netId;
    QString extra;
};
