#pragma once

#include "KsWidgetBase.h"

#include <QJsonObject>
#include <QLabel>

class TImageRotateWidget;

// The translucent disc over the camera picture: a spinner or a success mark above a text.
class KsMaskTipPage : public QLabel, public KsWidgetBase
{
    Q_OBJECT

public:
    KsMaskTipPage(const QMap<QString, QVariant> &settings, QWidget *parent);

    void initWidget(const QJsonObject &param);
    void setTip(const QString &type, const QString &text);
    void stopSpinner();

    TImageRotateWidget *spinner() const { return m_spinner; }
    QLabel *successImage() const { return m_success; }
    QLabel *textLabel() const { return m_textLabel; }

signals:
    void sigErrAndTryAgain(QString);

private:
    QWidget *m_parent;
    TImageRotateWidget *m_spinner = nullptr;
    QLabel *m_success = nullptr;
    QString m_tipText;
    QLabel *m_textLabel = nullptr;
};
