#pragma once

#include "FileItem.h"

#include <QFont>
#include <QWidget>

class QLabel;

// One tile of the thumbnail view: the entry's picture (its own image for local pictures, else
// its icon) with the name under it.
class KsFileThumbnaiWidget : public QWidget
{
    Q_OBJECT

public:
    KsFileThumbnaiWidget(const FileItem &item, int thumbnailOption, QWidget *parent, double scale);

    FileItem item() const { return m_item; }
    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }
    void setCheckable(bool on) { m_checkable = on; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool pictureIsImage() const { return m_pictureIsImage; }
    // The local file whose picture the tile shows; empty when it shows the entry's icon.
    QString imagePath() const { return m_pictureIsImage ? filePath() : QString(); }
    // Shows a picture read for this tile (centred, unscaled).
    void setImage(const QImage &image);
    const QLabel *pictureLabel() const { return m_pictureLabel; }
    const QLabel *nameLabel() const { return m_nameLabel; }

    static QString nameText(const QString &displayName);
    static QString placeFolder(const QString &passId);
    static bool isImageFile(const QString &path);

public slots:
    void changeSelectStatus();

signals:
    void sglSelectedStatusChanged(int nIndex, bool bSelected);
    void sglItemDoubleClick(int nIndex);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    enum class Look { Hovered, Plain, Selected };
    void applyLook(Look look);
    void loadPicture();
    QString filePath() const;

    double m_scale;
    QWidget *m_back = nullptr;
    QLabel *m_checkLabel = nullptr;
    bool m_selected = false;
    bool m_checkable = false;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_pictureLabel = nullptr;
    FileItem m_item;
    int m_index = 0;
    int m_thumbnailOption;
    bool m_pictureIsImage = false;
    QFont m_font;
};
