#pragma once

#include <QDialog>
#include <QPoint>

class KsPromptDlgShellInnerWidget;
class QVBoxLayout;

// Frameless modal frame with a title bar and a close button; the settings and about
// dialogs put their content into it. It is dragged by the title bar only.
class KsPromptDlgShell : public QDialog
{
    Q_OBJECT

public:
    explicit KsPromptDlgShell(const QString &title, QWidget *parent = nullptr);

    void setContentWidget(KsPromptDlgShellInnerWidget *widget);
    void showOnGlobalCenter();

signals:
    void sigMoved(QPoint offset);

public slots:
    virtual void onConfirm();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect titleBarRect() const;

    QString m_title;
    QWidget *m_titleWidget = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    KsPromptDlgShellInnerWidget *m_innerWidget = nullptr;
    int m_dragStartX = 0;
    int m_dragStartY = 0;
    bool m_dragging = false;
};
