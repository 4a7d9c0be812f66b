/*
 * Declares the transition marker. mode() is 0 for the add button and 1 to 3 for a kind, and
 * clipEnd() is the time sent back with every add or change request.
 */
#pragma once

#include "KsZebTimeLineData.h"
#include "KsZebTimelineMetaTypes.h"

#include <QMap>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class QAction;
class QHBoxLayout;
class QMenu;

// The transition at a clip's end: an add button on the junction while there is none, else a
// box over the clip's last part that selects it and offers the kind and the duration.
class KsZebEffectWidget : public QWidget
{
    Q_OBJECT

public:
    KsZebEffectWidget(const double &scale, QWidget *parent = nullptr);
    ~KsZebEffectWidget() override;

    void setTimeLineData(const KsZebTimeLineData &model);
    void setTransition(std::shared_ptr<IKsCompEffect> transition, const int &clipEnd);
    void placeInSlice(QSize sliceSize);
    void updateBorder(bool selected);
    void setSelected(bool selected, bool fromCmd);

    int mode() const { return m_mode; }
    int clipEnd() const { return m_clipEnd; }
    bool isSelected() const { return m_selected; }
    // These expose the inner widgets directly; their style sheets should still be set through
    // setBorderStyle and setIconStyle, or the cached pointers go stale.
    QWidget *iconWidget() const { return m_icon; }
    QWidget *borderWidget() const { return m_border; }

public slots:
    void onMenuTriggered(QAction *action);
    void onEffectDurationChanged(const int &duration);

signals:
    void sigToAddEffect(const int &tmStart, const IKsCompEffect::EffType_t &type);
    // tmDuration in microseconds: long transitions must not wrap.
    void sigToChangeEffect(const int &tmStart, const int64_t &tmDuration, const IKsCompEffect::EffType_t &type);
    void sigEffectSelected(std::shared_ptr<IKsSerializeItem> item, int type, const int &timems, const bool &selected,
        const bool &bFromCmd);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showMenu(const QPoint &globalPos, bool withSettings);
    QString menuStyleSheet(bool withSettings) const;
    int scaled(double n) const { return int(n * m_scale); }
    void setBorderStyle(const char *style);
    void setIconStyle(const char *style);

    double m_scale;
    std::shared_ptr<IKsCompEffect> m_transition;
    int m_clipEnd = 0;
    // The box width from placeInSlice, compared with 64 scaled pixels to choose between the long
    // and no-border sheets.
    int m_width = 0;
    QWidget *m_border = nullptr;
    QWidget *m_icon = nullptr;
    QHBoxLayout *m_innerLayout = nullptr;
    // The last applied sheets; they start null, so the first call always applies.
    const char *m_borderStyle = nullptr;
    const char *m_iconStyle = nullptr;
    bool m_selected = false;
    // The menu id of the settings action. It must stay outside kKinds' menu ids and match the
    // m_names key for its label.
    int m_settingsId = 4;
    // 0 for the add button, otherwise the mode of the matched kind.
    int m_mode = 0;
    KsZebTimeLineData m_model;
    QMap<int, QString> m_names;
};
