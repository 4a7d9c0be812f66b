/*
 * Declares the materials panel: tab buttons and a stacked widget with the video, transition and
 * title pages, plus an accessor for each. Its signals carry the pages' add, preview and delete
 * requests unchanged to whoever listens. Its private slots tie each tab to its page index and keep
 * m_currentPage in step with the stack.
 */
#pragma once

#include <QWidget>

#include <memory>

class IKsMediafeed;
class KsEffectWidget;
class KsTitleWidget;
class KsVideoWidget;
class QPushButton;
class QStackedWidget;

// The materials panel: three tab buttons beside the pages of sources, transitions and title.
// It passes the pages' requests on to the main window.
class KsTabWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KsTabWidget(QWidget *parent = nullptr);

    // True clears the source page's selection, false the transitions page's.
    void clearSelection(bool sourcePage);
    void reset();
    void reLayoutVideos(int width);

    int currentPage() const { return m_currentPage; }
    bool isHovered() const { return m_hover; }
    KsVideoWidget *videoWidget() const { return m_video; }
    KsEffectWidget *effectWidget() const { return m_effect; }
    KsTitleWidget *titleWidget() const { return m_title; }
    QStackedWidget *stack() const { return m_stack; }

signals:
    void sigToAddMediafeed(std::shared_ptr<IKsMediafeed> source);
    void sigToPreviewVideo(std::shared_ptr<IKsMediafeed> source);
    void sigToDelMediafeed(std::shared_ptr<IKsMediafeed> source);
    void sigToAddEffect(int effectType);
    void sigToPreviewEffect(int effectType);

private slots:
    void on_m_pbSource_clicked();
    void on_m_pbEffect_clicked();
    void on_m_pbTitle_clicked();
    void on_m_swContent_currentChanged(int index);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPushButton *makeTab(const char *name, const QString &text);
    void showPage(int index);

    // Mirrors the stack's current index for paintEvent; only 0 to 2 get a highlighted tab.
    int m_currentPage = 0;
    // Set by enter and leave events, and picks the frame colour.
    bool m_hover = false;
    QPushButton *m_source = nullptr;
    QPushButton *m_effectTab = nullptr;
    QPushButton *m_titleTab = nullptr;
    QStackedWidget *m_stack = nullptr;
    KsVideoWidget *m_video = nullptr;
    KsEffectWidget *m_effect = nullptr;
    KsTitleWidget *m_title = nullptr;
};
