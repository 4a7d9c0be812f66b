/*
 * Declares one path-bar segment widget, which keeps a place id, path and net id and hands them
 * back in sgl_ChangePath when pressed.
 */
#pragma once

#include <QWidget>

class QLabel;

// One segment of the path bar: a folder name with an arrow; a press opens that level.
class AddressButton : public QWidget
{
    Q_OBJECT

public:
    AddressButton(QWidget *parent, double scale);

    void setSegment(const QString &placeId, const QString &path, const QString &netId);
    void setText(const QString &text);
    QString text() const;
    // Returns m_placeId.
    QString passId() const { return m_placeId; }
    QString path() const { return m_path; }
    QString netId() const { return m_netId; }

signals:
    // Arguments come in the order place id, path, net id, the same order as setSegment.
    void sgl_ChangePath(QString strPass, QString strPath, QString strFileNetId);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setHovered(bool hovered);

    QString m_placeId;
    QString m_path;
    QString m_netId;
    QLabel *m_textLabel = nullptr;
    QLabel *m_arrowLabel = nullptr;
    // Fixed at construction; every size and the font are multiplied by it.
    double m_scale;
};
