#pragma once

#include <QWidget>

class QPushButton;
class KsUploadButton;

// The bar of edit, upload, locate and delete buttons under the media list and in the player.
// Its owners connect the buttons themselves.
class KsFileOptWidget : public QWidget
{
    Q_OBJECT

public:
    KsFileOptWidget(int buttonSize, QWidget *parent = nullptr);

    void retranslateUi();

    QPushButton *pbEdit = nullptr;
    KsUploadButton *pbUpload = nullptr;
    QPushButton *pbLocate = nullptr;
    QPushButton *pbDelete = nullptr;
};
