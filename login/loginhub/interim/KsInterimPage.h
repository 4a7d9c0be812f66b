#pragma once

#include <QStringList>
#include <QWidget>

// Common ground of the stand-in pages: each keeps a record of the calls it received, readable
// through the property "interimCalls", so that a check can see which page acted.
class KsInterimPage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QStringList interimCalls READ interimCalls)

public:
    KsInterimPage(double scale, QWidget *parent);

    QStringList interimCalls() const { return m_calls; }
    // How many connections one of this page's signals has, by its normalised signature.
    Q_INVOKABLE int receiverCount(const QString &signalSignature) const;

protected:
    void record(const QString &call);

    double m_scale;

private:
    QStringList m_calls;
};
