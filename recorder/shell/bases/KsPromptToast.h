#pragma once

#include <QScopedPointer>
#include <QWidget>

class KsPromptToastPrivate;

// Short-lived frameless message; it deletes itself after the given seconds or on a click.
class KsPromptToast : public QWidget
{
    Q_OBJECT

public:
    KsPromptToast(const QString &text, const int &seconds, const int &fontSize, const double &scale,
        const bool &showIcon, QWidget *parent = nullptr);
    ~KsPromptToast() override;

    void showCentered();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QScopedPointer<KsPromptToastPrivate> d_ptr;
    Q_DECLARE_PRIVATE(KsPromptToast)
};
