#pragma once

#include <QVariantMap>
#include <QWidget>

// The frameless, translucent bubble that shows one message under a field (the Caps Lock warning).
class KsLineEditToast : public QWidget
{
    Q_OBJECT
public:
    explicit KsLineEditToast(double scale, QWidget *parent = nullptr);

    // Builds the bubble at the toast's current size: fix the size first.
    void initWidget(const QVariantMap &settings);
    QString getStyleValue(const QString &key);

signals:
    void sglWarningClose(QString type);

private:
    double m_scale;
    QVariantMap m_settings;
};
