/*
 * Lists one fixed camera entry for the fake booth and returns one.
 */
#include "VideoTestFakes.h"

#include "KsCameraEntry.h"

#include <QVector>

int FakeBooth::getCameraList(QVector<KsCameraEntry> *entries)
{
    entries->clear();
    entries->push_back(KsCameraEntry { "Fake Cam", "/dev/fake0", 0 });
    return 1;
}
