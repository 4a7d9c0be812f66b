/*
 * Declares the place column, which creates and owns its buttons; sgl_ChangePass reports the place
 * id and network id of the button last pressed while enabled.
 */
#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

class DriveButton;
class QVBoxLayout;

// The left column of the file dialog: one button per place, grouped by separator lines.
class KsFileDialogPass : public QWidget
{
    Q_OBJECT

public:
    KsFileDialogPass(QWidget *parent, double scale);

    void addButton(const QString &placeId, const QString &text, const QPixmap &icon, const QString &cloudFolderId);
    void addSeparator();
    void setPlacesEnabled(bool localEnabled, bool cloudEnabled);
    void disableButton(const QString &placeId);
    void selectButton(const QString &placeId);
    // Returns a copy of the list, while the buttons stay owned by this widget.
    QList<DriveButton *> buttons() const { return m_buttons; }

signals:
    void sgl_ChangePass(QString placeId, QString cloudFolderId);

private slots:
    void slot_ButtonPressed(DriveButton *pButton);

private:
    QList<DriveButton *> m_buttons;
    double m_scale;
    QVBoxLayout *m_column = nullptr;
};
