#pragma once

#include "ButtonInfo.h"
#include "KsZebTimeLineData.h"

#include <QMap>
#include <QWidget>

class Slider;

// The strip above the timeline: undo, redo, split, delete, the zoom control and export.
// Buttons only signal; a zoom change writes the level into the shared model first.
class KsZebEditPanelWidget : public QWidget
{
    Q_OBJECT

public:
    KsZebEditPanelWidget(const KsZebTimeLineData &model, const double &scale, QWidget *parent = nullptr);
    ~KsZebEditPanelWidget() override;

    void setButtonEnabled(const int &id, const bool &enabled);
    void setAllButtonsEnabled(const bool &enabled);
    void resetZoom();
    Slider *zoomSlider() const { return m_slider; }
    QPushButton *button(int id) const { return m_buttons.value(id).button; }

signals:
    void sigToCompleteChangeFactor();
    void sigValueChanged(const double &prevValue, const double &curValue);
    void sigUndo();
    void sigRedo();
    void sigCut();
    void sigDel();
    void sigExport();

public slots:
    void onValueChanged(const int &old, const int &n);

private:
    QPushButton *makeButton(ButtonInfo &info);
    QWidget *makeSeparator();
    void styleExportButton(QPushButton *button);
    int floorScaled(double n) const;

    double m_scale;
    KsZebTimeLineData m_model;
    Slider *m_slider = nullptr;
    QMap<int, ButtonInfo> m_buttons;
};
