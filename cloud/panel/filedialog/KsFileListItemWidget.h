/*
 * Declares the list row widget. The index an owner gives it through setIndex is what both signals
 * carry, and it stays 0 until set.
 */
#pragma once

#include "FileItem.h"

#include <QWidget>

class QLabel;

// One row of the list view: check picture, icon, name, date and size of a listing entry.
class KsFileListItemWidget : public QWidget
{
    Q_OBJECT

public:
    KsFileListItemWidget(double scale, bool multiSelect, QWidget *parent);

    void setItem(const FileItem &item);
    FileItem item() const { return m_item; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }

    // Static, so size text can be made without a row.
    static QString formatSize(qint64 bytes);

public slots:
    void changeSelectStatus();

signals:
    void sglSelectedStatusChanged(int nIndex, bool bSelected);
    void sglItemDoubleClick(int nIndex);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // The names table in applyLook relies on this order.
    enum class Look { Plain, Hovered, Selected };
    void applyLook(Look look);

    FileItem m_item;
    QWidget *m_back = nullptr;
    QLabel *m_checkLabel = nullptr;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_sizeLabel = nullptr;
    double m_scale;
    // Tracks selection separately from m_look, which may be Hovered while this is false.
    bool m_selected = false;
    bool m_multiSelect;
    int m_index = 0;
    Look m_look = Look::Hovered; // anything but the first look applied
};
