#pragma once

#include "KsWidgetBase.h"

#include <QJsonObject>
#include <QWidget>

class QLabel;
class QPushButton;

// The error overlay over the camera picture: a text and a try-again button that reports
// which error it answers.
class KsErrAndTryAgainPage : public QWidget, public KsWidgetBase
{
    Q_OBJECT

public:
    KsErrAndTryAgainPage(const QMap<QString, QVariant> &settings, QWidget *parent);

    void initWidget(const QJsonObject &param);
    void setContent(const QString &type, const QString &text, const QString &buttonText);

    QString errorType() const { return m_type; }
    QLabel *textLabel() const { return m_textLabel; }
    QPushButton *button() const { return m_button; }

signals:
    void sigErrAndTryAgain(QString);

public slots:
    void slotClickedTryAgainButton();

private:
    QLabel *m_textLabel = nullptr;
    QPushButton *m_button = nullptr;
    QString m_type;
};
