#pragma once

#include <QPoint>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QPushButton;

// The frameless chart windows' title strip: the title, a close button, and dragging of the
// window it belongs to with any mouse button but the right one.
class KsPageTitleRect : public QWidget
{
    Q_OBJECT
public:
    // window: the window the strip drags (also its parent).
    KsPageTitleRect(double scaleFactor, QWidget *window);

    void initByParams(QVariantMap params);
    // The close button's sheet for a title colour: light-title pictures for "#333333".
    QString closeButtonSheet(const QString &titleColor) const;

signals:
    void sigCloseWindow(bool close);
    void sigPosChanged(int x, int y);

public slots:
    void slotClickedClose(bool checked);
    void slotResetByParams(QVariantMap &params);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildTitle();

    double m_scale = 1;
    QWidget *m_window = nullptr; // the parent
    QString m_color, m_hoverColor, m_pressColor, m_disableColor;
    QVariantMap m_params;
    QPoint m_pressPos;
    bool m_dragging = false;
    bool m_closePressed = false;
    QWidget *m_inner = nullptr; // children
    QLabel *m_title = nullptr;
    QPushButton *m_closeButton = nullptr;
    QString m_darkTitleSheet;
    QString m_lightTitleSheet;
};
