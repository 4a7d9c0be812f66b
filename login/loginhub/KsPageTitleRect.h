#pragma once

#include <QVariantMap>
#include <QWidget>

// The strip above the login tabs; its only content is the dialog's close button.
class KsPageTitleRect : public QWidget
{
    Q_OBJECT
public:
    explicit KsPageTitleRect(double scale, QWidget *parent = nullptr);

    void initWidget(const QVariantMap &settings);

signals:
    void sigCloseWindow(bool senderSignal);

public slots:
    void slotClickedClose(bool checked);

private:
    double m_scale;
    QVariantMap m_settings;
};
