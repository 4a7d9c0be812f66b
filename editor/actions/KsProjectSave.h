#pragma once

#include <QObject>

class QJsonObject;

// Writes the open project and the list of imported sources as a ".kswk" project file.
class KsProjectSave : public QObject
{
    Q_OBJECT
public:
    explicit KsProjectSave(QObject *parent = nullptr);
    ~KsProjectSave() override;

    // Writes the project file at path and answers whether the action factory's source list is
    // empty (the autosave removes its file then). written, when given, tells whether the file
    // reached the disk whole: the file is replaced atomically, so a failed write leaves the
    // previous content in place.
    bool saveToFile(const QString &path, bool *written = nullptr);

    // The root object of the file; noSources tells whether the source list was empty.
    static QJsonObject buildJson(bool *noSources);
};
