#pragma once

#include "KsWindowDrag.h"

#include <QVariantMap>
#include <QWidget>

class QFrame;

// The notice that the account was signed in on another device; OK asks for a new login.
// One per plug-in object: closing only hides it.
class KsCommonLoginTickOffDialog : public QWidget
{
    Q_OBJECT
public:
    explicit KsCommonLoginTickOffDialog(double scale, QWidget *parent = nullptr);

    void initWidget(const QVariantMap &settings);

signals:
    void sigGoToLoginAgain();
    void sigCloseWindow();
    void sigPosChanged(int dx, int dy);

public slots:
    void slotClickedOk(bool flag);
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
    QString textStyle() const;

    double m_scale;
    QWidget *m_parent;
    QVariantMap m_settings;
    QFrame *m_frame = nullptr;
    KsWindowDrag m_drag;
};
