/*
 * Declares the path bar. The dialog feeds it a place, a path and network ids and reacts to its
 * signals, while the bar owns its segments and tools.
 */
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class AddressButton;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

// The path bar above the file list: back, the current folder as clickable segments, select-all
// and the list/thumbnail switch. It keeps no history; it only asks the dialog.
class KsFileDialogPath : public QWidget
{
    Q_OBJECT

public:
    KsFileDialogPath(QWidget *parent, double scale);

    void setPath(const QString &placeId, const QString &placeText, const QString &path, const QStringList &cloudIds);
    void setBackEnabled(bool on);
    void setToolsVisible(bool visible);
    void setDisplayMode(int mode);
    // Either 0 or 1, as set by setDisplayMode or toggled by the mode button.
    int displayMode() const { return m_displayMode; }
    void setMultiSelect(bool on);
    void setSelectAllVisible(bool visible);
    void setSelectAllChecked(bool checked);
    void clearSelectAll();
    // Root segment first, then one per non-empty folder of the last path; the list is returned as
    // a copy.
    QList<AddressButton *> segments() const { return m_segments; }

signals:
    void sgl_BackHistory();
    // Forwarded from whichever segment was pressed.
    void sgl_ChangePath(QString strPass, QString strPath, QString strFileNetId);
    void sigSelAllStatusChanged(bool bStatus);
    // True when the new mode is 0, false when it is 1.
    void sigCurDisplayMode(bool bMode);

private slots:
    void slotChangeDisplayMode();
    void slotChangeSelectAllStatus();
    void slotSetUnSelectAllStatus();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void addSegment(AddressButton *segment);
    void fitSegments();
    void applyModePictures(bool listPictures);
    void applySelectAllStyle();

    double m_scale;
    QHBoxLayout *m_addressRow = nullptr;
    QList<AddressButton *> m_segments;
    QPushButton *m_backButton = nullptr;
    QLabel *m_divider = nullptr;
    QCheckBox *m_selectAll = nullptr;
    QPushButton *m_modeButton = nullptr;
    int m_displayMode = 0;
    // Only gates whether setToolsVisible touches the select-all box.
    bool m_multiSelect = false;
};
