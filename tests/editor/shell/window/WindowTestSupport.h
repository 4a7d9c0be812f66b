#pragma once

#include <QTemporaryDir>

class FakeClound;

// One data folder per process (the factory reads it once) and the editor's resources.
void prepareEditorProcess();
FakeClound &cloud();
