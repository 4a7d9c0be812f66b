/*
 * Declares the file dialog's modal message box, which owns its title strip, body and bottom bar as
 * child widgets. The accessors hand out those children so callers can restyle buttons or hide the
 * bar. Fill the body through one setter only, and read results through accept and reject or the
 * three signals.
 */
#pragma once

#include "KsBaseDialog.h"

#include <QStringList>

class KsPushButton;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The file dialog's own modal message box: a title strip, a picture with text and detail
// lines, and OK and Cancel.
class KsMessageWidget : public KsBaseDialog
{
    Q_OBJECT

public:
    KsMessageWidget(QWidget *parent, double scale, int layoutType, bool spacer);

    void setTitle(const QString &title);
    void setCloseIcon(const QString &path);
    void setCancelVisible(bool visible);
    void setMessage(const QString &picturePath, const QString &text, const QStringList &details);
    void setPixmapMessage(const QString &picturePath, const QString &text, const QString &description);
    void setContentWidget(QWidget *widget);

    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    KsPushButton *closeButton() const { return m_closeButton; }
    QWidget *bottomBar() const { return m_bottomBar; }
    QWidget *body() const { return m_body; }

signals:
    // Emitted after accept when OK is clicked, including through Return.
    void sigOK();
    // Emitted after reject, and only from the Cancel button.
    void sigCancle();
    // Emitted on each Return or Enter, whether or not OK was clicked.
    void sigReturnKeyPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildTitleStrip();
    void buildBottomBar();
    void updateBottomBar();

    QWidget *m_content = nullptr;
    // The last widget given to setContentWidget, or null.
    QWidget *m_bodyContent = nullptr;
    QVBoxLayout *m_boxLayout = nullptr;
    QLabel *m_titleStrip = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_logoLabel = nullptr;
    KsPushButton *m_closeButton = nullptr;
    KsPushButton *m_minimizeButton = nullptr;
    QWidget *m_body = nullptr;
    // Null means the box centres itself on the primary screen when shown.
    QWidget *m_parent = nullptr;
    QWidget *m_bottomBar = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QLabel *m_spacerLabel = nullptr;
    // Together with m_cancelShown decides whether the bottom bar is visible.
    bool m_okShown = true;
    bool m_cancelShown = true;
    bool m_spacer;
    int m_layoutType;
    double m_scale;
};
