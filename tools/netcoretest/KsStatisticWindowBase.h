#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QVariantMap>
#include <QWidget>

class KsPageTitleRect;
class KsScrollArea;

// What the big and the small answer-statistics windows share: a frameless window with its title
// strip and twenty charts in a scrolling list.
class KsStatisticWindowBase : public QWidget
{
    Q_OBJECT
public:
    KsStatisticWindowBase(const QVariantMap &params, QWidget *parent);

    // "scrollpos": the vertical position (text holding an integer), multiplied by the chart scale.
    void setData(QJsonObject data);

    Q_INVOKABLE double getScaleFactor() const { return m_scale; }
    Q_INVOKABLE QString getParams(QString type) const { return m_params.value(type).toString(); }
    Q_INVOKABLE void qmlReady();

    KsPageTitleRect *titleRect() const { return m_title; }
    KsScrollArea *scrollArea() const { return m_scrollArea; }

signals:
    void sglAnswerDataReturnData(QJsonObject question, QJsonArray answers, QJsonArray students, QString first,
        QString second, QString third, bool flag, QString fourth);
    void sigActiveOver();
    void sigSetRightAnswer(QString q_id, QString answer);

public slots:
    void slotPosChanged(int x, int y);

protected:
    // Connects the title strip's close request to the window's own slot.
    virtual void connectTitleClose(KsPageTitleRect *title) = 0;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeContent();
    void applyScroll();

    QVariantMap m_params;
    QString m_color, m_hoverColor, m_pressColor, m_disableColor;
    double m_scale = 1;
    double m_chartScale = 1;
    int m_width = 0;
    int m_height = 0;
    QJsonObject m_data;
    int m_scrollTarget = -1; // applied again once the list has its size
    KsPageTitleRect *m_title = nullptr; // children
    KsScrollArea *m_scrollArea = nullptr;
};
