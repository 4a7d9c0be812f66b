#pragma once

#include <QJsonObject>
#include <QPoint>
#include <QVariantMap>
#include <QWidget>

class QLabel;
class QPushButton;

// The pop-up that names whom to contact to have a school created; it fills in the contact from
// the answer it is given and deletes itself when closed.
class KsRegisterSchoolConnectionWidget : public QWidget
{
    Q_OBJECT
public:
    KsRegisterSchoolConnectionWidget(double scale, QWidget *parent = nullptr);

    void initWidget(const QVariantMap &settings);

public slots:
    void slotStremoraAdminDetailReturn(bool ok, QJsonObject data, QString message);
    void slotClickedClose(bool checked = false);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTitleBar();
    QWidget *buildBody();
    QLabel *bodyLabel(const QString &text, QWidget *parent);

    double m_scale;
    int m_width;
    int m_height;
    QVariantMap m_settings;
    QString m_color;
    QString m_hoverColor;
    QString m_pressColor;
    QString m_closeSheet;
    QWidget *m_titleBar = nullptr;
    QPushButton *m_closeButton = nullptr;
    QLabel *m_contactLine = nullptr;
    QLabel *m_phoneLine = nullptr;
    QLabel *m_weixinLine = nullptr;
    bool m_dragging = false;
    bool m_closePending = false;
    QPoint m_pressOffset;
};
