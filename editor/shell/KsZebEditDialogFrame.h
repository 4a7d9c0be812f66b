#pragma once

#include "KsMovableDlg.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

// The frame the editor's small dialogs share: title bar with close button, a content area and
// OK / Cancel. OK runs accept() and then saveSettings() of the dialog.
//
// The export dialog's variant (TitleOnly) has the title label itself as its top edge, no close
// button, a taller content area, a drag rectangle at the dialog's scale, and an OK that saves
// before it accepts.
class KsZebEditDialogFrame : public KsMovableDlg
{
    Q_OBJECT

public:
    enum class Top { TitleBar, TitleOnly };

    explicit KsZebEditDialogFrame(QWidget *parent = nullptr, Top top = Top::TitleBar);
    ~KsZebEditDialogFrame() override;

    // A design size at the dialog's scale: max(1, int(n x scalefactor)).
    int scaled(double n) const;
    double scaleFactor() const { return m_scale; }

protected:
    virtual void saveSettings() = 0;
    QVBoxLayout *centerLayout() const { return m_centerLayout; }
    QWidget *centerWidget() const { return m_center; }
    QLabel *titleLabel() const { return m_title; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    // The frame's style rules, with the dialog's own label rules after the first one.
    QString frameStyleSheet(const QString &extraLabelRules) const;

private:
    QWidget *buildTop(QWidget *inner);
    QWidget *buildTitleOnly(QWidget *inner);
    void onOk();
    QWidget *buildButtons(QWidget *inner);

    double m_scale;
    Top m_top;
    QWidget *m_center = nullptr;
    QVBoxLayout *m_centerLayout = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
