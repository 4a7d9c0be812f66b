/*
 * Declares a self-painting drive-bar button whose place id, caption, icon and cloud folder id come
 * from setPlace. The three static colours give the normal, hover and selected backgrounds.
 */
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

// One place of the drive bar: paints its own background, icon and caption.
class DriveButton : public QWidget
{
    Q_OBJECT

public:
    DriveButton(QWidget *parent, double scale);

    void setPlace(const QString &placeId, const QString &text, const QPixmap &icon, const QString &cloudFolderId);
    void setButtonEnabled(bool on);
    bool isButtonEnabled() const { return m_enabled; }
    void setSelected(bool selected, const QColor &background);
    bool isSelected() const { return m_selected; }
    QColor backgroundColor() const { return m_background; }
    QPixmap icon() const { return m_icon; }
    QString text() const { return m_text; }
    QString passId() const { return m_placeId; }
    QString netId() const { return m_cloudFolderId; }

    static const QColor &normalColor();
    static const QColor &hoverColor();
    static const QColor &selectedColor();

signals:
    void sgl_Pressed(DriveButton *button);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Starts as fully transparent white; hover, leave, press or setSelected replace it with an
    // opaque colour.
    QColor m_background{0xFF, 0xFF, 0xFF, 0};
    QColor m_textColor{0x33, 0x33, 0x33};
    QString m_placeId;
    QString m_text;
    QString m_cloudFolderId;
    bool m_selected = false;
    QPixmap m_icon;
    // Icon size, left margin and gap are unscaled; paintEvent multiplies them through px.
    int m_iconSize = 16;
    int m_leftMargin = 20;
    int m_gap = 10;
    bool m_enabled = true;
    double m_scale;
};

// Makes the pointer type usable in QVariant and queued signals, together with the registration in
// the constructor.
Q_DECLARE_METATYPE(DriveButton *)
