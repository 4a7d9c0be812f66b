#pragma once

#include <QWidget>

#include <memory>

class KsToolButtonPrivate;
class QLabel;
class QPushButton;

// A picture button above its caption, as on the main window's tool bar. The pictures are
// ":/img/images/main_widget/<name>_<state>.png"; the caption comes translated.
class KsToolButton : public QWidget
{
    Q_OBJECT
public:
    KsToolButton(const QString &name, const QString &caption, const QSize &buttonSize, const QSize &size,
        const double &scale, QWidget *parent = nullptr);
    ~KsToolButton() override;

    void setCheckable(bool checkable);
    void setChecked(bool checked);
    bool isChecked() const;
    void setAvailable(bool available);
    bool isAvailable() const;
    void setTextEnabled(bool enabled);

    QPushButton *button() const;
    QLabel *label() const;

    // The style sheets, also for the tests: hover rules are left out on an interactive board.
    static QString baseStyle(const QString &name, bool withHover);
    static QString checkedStyle(const QString &name, bool checked, bool withHover);
    static QString availableStyle(const QString &name, bool available, bool withHover);

signals:
    void sigBtnClicked(bool checked);

private:
    void restyle(const QString &style);

    std::unique_ptr<KsToolButtonPrivate> d;
};
