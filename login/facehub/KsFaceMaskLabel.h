#pragma once

#include <QLabel>
#include <QMap>
#include <QVariant>

class KsErrAndTryAgainPage;
class KsMaskTipPage;

// The circular camera picture with its two overlays: a tip (spinner or success) and an error
// with a try-again button.
class KsFaceMaskLabel : public QLabel
{
    Q_OBJECT

public:
    KsFaceMaskLabel(const QMap<QString, QVariant> &settings, QWidget *parent);

    void showTip(const QString &type, const QString &text);
    void showErrTip(const QString &type, const QString &text, const QString &buttonText);
    void hideTips();
    void hideErrPage();

    KsMaskTipPage *tipPage() const { return m_tipPage; }
    KsErrAndTryAgainPage *errPage() const { return m_errPage; }

signals:
    void sigIconCliceked();
    void sigErrAndTryAgain(QString);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    KsMaskTipPage *m_tipPage;
    KsErrAndTryAgainPage *m_errPage;
};
