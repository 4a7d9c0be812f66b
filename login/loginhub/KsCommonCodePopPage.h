#pragma once

#include "KsWindowDrag.h"

#include <QVariantMap>
#include <QWidget>

class QFrame;

// The pop-up with the download code of the mobile app; a new one per request, gone when closed.
class KsCommonCodePopPage : public QWidget
{
    Q_OBJECT
public:
    explicit KsCommonCodePopPage(double scale, QWidget *parent = nullptr);

    // Sizes the window and centres it on the first screen, replacing any geometry set before.
    void initWidget(const QVariantMap &settings);

signals:
    void sigGoToLoginAgain();
    void sigCloseWindow();
    void sigPosChanged(int dx, int dy);

public slots:
    void slotClickedClose(bool flag);
    void sltCloseWindow();
    void sltPosChanged(int dx, int dy);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *buildTitle(QWidget *parent);
    QWidget *buildBody(QWidget *parent);

    double m_scale;
    QWidget *m_parent;
    QVariantMap m_settings;
    QFrame *m_frame = nullptr;
    KsWindowDrag m_drag;
};
