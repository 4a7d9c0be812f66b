/*
 * Declares the navigation bar's interface. Signals carry window, settings, export and guide clicks
 * out to the owning window. Public slots take upload, project and login events in. Accessors hand
 * out the menus, export action and upload widgets so other parts can fill or connect them. Private
 * helpers split construction into widgets, layout, menus and outside connections, and keep upload
 * bookkeeping such as the count and finishing a single index.
 */
#pragma once

#include "IKsClound.h"

#include <QPoint>
#include <QWidget>

class KsLoginWidget;
class KsUploadInfoButton;
class KsUploadListWidget;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

// The editor window's own title and menu bar: File, Edit and help on the left, the project's
// title in the middle, upload status, login and the window buttons on the right. It drags the
// frameless window and follows the uploads the editor itself started.
class KsNavigateBar : public QWidget
{
    Q_OBJECT
public:
    explicit KsNavigateBar(QWidget *parent = nullptr);
    ~KsNavigateBar() override;

    void setExportEnabled(bool enabled);
    void resetNormalButton();
    QWidget *getTopWidget();

    QString title() const;
    // Non-owning getters. Each member pointer starts as nullptr, so a getter returns null until
    // that widget has been made.
    KsUploadListWidget *uploadList() const { return m_uploadList; }
    KsUploadInfoButton *uploadInfo() const { return m_uploadInfo; }
    QMenu *fileMenu() const { return m_fileMenu; }
    QMenu *historyMenu() const { return m_historyMenu; }
    QMenu *editMenu() const { return m_editMenu; }
    QAction *exportAction() const { return m_exportAction; }
    int uploadCount() const { return m_uploadCount; }

signals:
    void sgnlSettingClicked();
    void sgnlMiniClicked();
    void sgnlFullNormalClicked(bool normal);
    void sgnlCloseClicked();
    void sgnlVideoExport();
    void sigToOpenGuide();

public slots:
    void onUploadStart(QString index, bool succeed, IKsClound::FileInfo info);
    void onUploadProgress(QString index, int val);
    void onUploadFinished(QString index, bool succeed);
    void onError(QString index, int errType);
    void onProjectNameChanged(QString name);
    void onProjectEditChanged(bool edit);
    void onUserLogin();
    void onUserLogout();
    // These slot names follow the on_<objectName>_<signal> form that
    // QMetaObject::connectSlotsByName matches, so they stay tied to the child object names
    // whenever that call wires them.
    void on_m_pbReturn_clicked();
    void on_m_pbFile_clicked();
    void on_m_pbEdit_clicked();
    void on_m_pbClose_clicked();
    void on_m_pbUploadInfo_clicked();
    void onCancelClicked(QString index);
    void onResizeMainWindow(bool normal);
    void loadHistory();

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int scaled(int n) const;
    QPushButton *makeButton(const QString &name, int width, int height);
    void buildWidgets();
    void buildLayout();
    void buildFileMenu();
    void buildEditMenu();
    QMenu *makeMenu(const QString &name);
    void connectOutside();
    bool isOwnUpload(const QString &index) const;
    void showCounts();
    void finishUpload(const QString &index);
    void clearHistory();
    void openMenuUnder(QPushButton *button, QMenu *menu);

    double m_scale = 1.0;
    QPushButton *m_return = nullptr;
    QPushButton *m_file = nullptr;
    QPushButton *m_edit = nullptr;
    QPushButton *m_guide = nullptr;
    QLabel *m_title = nullptr;
    KsUploadInfoButton *m_uploadInfo = nullptr;
    KsLoginWidget *m_login = nullptr;
    QPushButton *m_min = nullptr;
    QPushButton *m_normal = nullptr;
    QPushButton *m_close = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_historyMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QAction *m_exportAction = nullptr;
    KsUploadListWidget *m_uploadList = nullptr;
    // Read back by uploadCount() and starts at 0.
    int m_uploadCount = 0;
    // Drag state for the mouse event overrides; it starts as not dragging.
    bool m_dragging = false;
    QPoint m_pressGlobal;
    QPoint m_windowAtPress;
    QWidget *m_topWidget = nullptr;
};
